/*
 * Builds a small modal question dialog in code and reads its answer. The base window creates the
 * widgets and records in pAcepto how it was closed. clsInputBox fills one such window, shows it
 * through the MostrarModal hook and turns pAcepto and the text box into a returned string. The
 * variant with a key filter does not go through clsInputBox; it adds a watch on the text box that
 * screens each key press.
 */
#include "input_box.h"

#include "borde_fijo.h"
#include "modal.h"
#include "util_general.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

FrmCajaEntrada::FrmCajaEntrada(QWidget* padre) : QDialog(padre) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* banda = new QFrame(this);
    // Without this Qt would not paint the frame's own background, and the white set in the palette
    // would not show.
    banda->setAutoFillBackground(true);
    QPalette pal = banda->palette();
    pal.setColor(QPalette::Window, Qt::white);
    banda->setPalette(pal);
    ImgPrincipal = new QLabel(banda);
    ImgPrincipal->setObjectName("ImgPrincipal");
    lblDescripcion = new QLabel(QString::fromUtf8("Ingrese el titulo para las contraseñas"), banda);
    lblDescripcion->setObjectName("lblDescripcion");
    // Plain text keeps a caller's text literal: a "<b>" in it is shown, not taken as markup.
    lblDescripcion->setTextFormat(Qt::PlainText);
    lblDescripcion->setAlignment(Qt::AlignCenter);
    lblDescripcion->setWordWrap(true);
    QFont f("MS Sans Serif", 8);
    f.setBold(true);
    lblDescripcion->setFont(f);
    QPalette pl = lblDescripcion->palette();
    pl.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblDescripcion->setPalette(pl);
    auto* hb = new QHBoxLayout(banda);
    hb->addWidget(ImgPrincipal);
    hb->addWidget(lblDescripcion, 1);

    txtfields = new QLineEdit(this);
    txtfields->setObjectName("txtfields");
    CmdAceptar = new QPushButton("&Aceptar", this);
    CmdAceptar->setObjectName("CmdAceptar");
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton("&Cancelar", this);
    CmdCancelar->setObjectName("CmdCancelar");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* v = new QVBoxLayout(this);
    // The outer layout has no side margins so that the white band reaches the window edges; the
    // body below gets its own 8 pixels.
    v->setContentsMargins(0, 0, 0, 8);
    v->addWidget(banda);
    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(8, 0, 8, 0);
    cuerpo->addWidget(txtfields);
    cuerpo->addLayout(botones);
    v->addLayout(cuerpo);
    BordeFijo(this);

    // Esc reaches QDialog::reject, which is "Cancelar" here.
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { pAcepto = true; hide(); done(Accepted); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { pAcepto = false; hide(); done(Rejected); });
    // Esc and the title bar's close button end in reject() without passing the Cancelar handler,
    // so the flag is cleared here too.
    connect(this, &QDialog::rejected, this, [this] { pAcepto = false; });
    MostrarImagen(QString());
}

void FrmCajaEntrada::MostrarImagen(const QString& nombre) {
    // The keys must match, letter for letter, the names ImagenDeIcono returns. "ImgAfip" has no
    // icon number there and is reached only by name.
    static const QHash<QString, QStyle::StandardPixmap> iconos{
        {"ImgCortaplumas", QStyle::SP_FileDialogDetailedView}, {"ImgConfiguracion", QStyle::SP_ComputerIcon},
        {"ImgCandado", QStyle::SP_MessageBoxWarning},          {"Imgusuarios", QStyle::SP_DirHomeIcon},
        {"imgLibro", QStyle::SP_FileDialogContentsView},       {"ImgAfip", QStyle::SP_DriveNetIcon},
    };
    // An unknown name is stored as empty, so ImagenMostrada reports the default picture that is
    // really on show.
    imagen_ = iconos.contains(nombre) ? nombre : QString();
    const auto icono = iconos.value(imagen_, QStyle::SP_MessageBoxQuestion);
    ImgPrincipal->setPixmap(style()->standardIcon(icono).pixmap(32, 32));
}

// Centres the window in the screen area left free by task bars. The base call comes first because
// it may place the dialog itself. With a free area of 1920 x 1040 at 0,0 and a 400 x 200 dialog,
// the corner goes to 760,420.
void FrmCajaEntrada::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

FrmInputBox::FrmInputBox(QWidget* padre) : FrmCajaEntrada(padre) {}

// The leading "::" picks the global function; without it the method would call itself without end.
QString FrmQvInputBox::SeparadorDecimal() { return ::SeparadorDecimal(); }

FrmQvInputBox::FrmQvInputBox(QWidget* padre) : FrmCajaEntrada(padre) {
    teclas_.Vigilar(txtfields, {QEvent::KeyPress}, [this](QObject*, QEvent* e, bool& manejado) {
        // The limit is read at each key, so the opener can set it after construction.
        if (pLimiteIngreso != 1) return;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only typed characters are judged; Enter and Esc belong to the buttons.
        if (k->text().size() != 1 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter
            || k->key() == Qt::Key_Escape)
            return;
        QChar c = k->text().at(0);
        // Either separator key gives the local one: where it is ",", a typed "." inserts "," at
        // the cursor and the key is marked handled, so the point is not meant to follow.
        if (c == u',' || c == u'.') {
            const QString sep = SeparadorDecimal();
            if (sep != QString(c)) {
                txtfields->insert(sep);
                manejado = true;
                return;
            }
        }
        // isDigit also accepts digits of other scripts; the bound keeps 0 to 9 only.
        const bool vale = c.isDigit() && c.unicode() < 128;
        if (!(vale || c == u'-' || c == u'\b' || c == u'.' || c == u',')) manejado = true;
    });
}

QString clsInputBox::ImagenDeIcono(int icono) {
    switch (icono) {
    case 1: return "ImgCortaplumas";
    case 2: return "ImgConfiguracion";
    case 3: return "ImgCandado";
    case 5: return "Imgusuarios";
    case 6: return "imgLibro";
    default: return QString();
    }
}

// Blocks until the hook returns. The dialog is a local object, so its fields are still readable
// after it closes. An accepted empty box and a cancelled one both give an empty string.
QString clsInputBox::Abrir() const {
    FrmInputBox f;
    f.setWindowTitle(Titulo);
    f.lblDescripcion->setText(TextoDetalle);
    // Only whether PassWordChar is empty counts; the mask character drawn is Qt's own.
    f.txtfields->setEchoMode(PassWordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    f.txtfields->setText(RespuestaDefault);
    f.MostrarImagen(ImagenDeIcono(Icono));
    controles::MostrarModal()(f);
    return f.pAcepto ? f.txtfields->text() : QString();
}
