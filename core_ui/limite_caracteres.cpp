#include "limite_caracteres.h"

#include "texto_cortado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>

namespace {

const char* const kPropiedad = "LimiteCaracteres";
const char* const kHijo = "LimiteCaracteresDocumento";

// Where `antes` and `despues` differ: despues[inicio, finDespues) took the
// place of antes[inicio, finAntes). Never inside a surrogate pair.
struct Cambio {
    qsizetype inicio, finDespues, finAntes;
};

Cambio Diferencia(QStringView antes, QStringView despues) {
    const qsizetype n = std::min(antes.size(), despues.size());
    qsizetype i = 0;
    while (i < n && antes[i] == despues[i]) ++i;
    if (i > 0 && despues[i - 1].isHighSurrogate()) --i;
    qsizetype j = 0;
    while (j < n - i && antes[antes.size() - 1 - j] == despues[despues.size() - 1 - j]) ++j;
    if (j > 0 && despues[despues.size() - j].isLowSurrogate()) --j;
    return {i, despues.size() - j, antes.size() - j};
}

// `despues` as the box keeps it: what was put in is cut to the room the
// rest leaves, between whole characters; the rest stays as it was. A text
// over the limit already (set before the limit was) is cut at its end.
// `cursor` comes back after what was kept of the insertion.
QString Ajustado(QStringView despues, qsizetype inicio, qsizetype fin, int maximo, qsizetype* cursor) {
    const QStringView cabeza = despues.left(inicio), cola = despues.mid(fin);
    const qsizetype resto = CaracteresDe(cabeza) + CaracteresDe(cola);
    const QString puesto = CortarTexto(despues.mid(inicio, fin - inicio), std::max<qsizetype>(0, maximo - resto));
    QString r = cabeza.toString() + puesto + cola.toString();
    if (resto > maximo || TieneSurrogadosSueltos(r)) {
        r = CortarTexto(r, maximo);
        *cursor = r.size();
        return r;
    }
    *cursor = cabeza.size() + puesto.size();
    return r;
}

bool Cabe(QStringView texto, int maximo) {
    return !TieneSurrogadosSueltos(texto) && CaracteresDe(texto) <= maximo;
}

class ValidadorLargo : public QValidator {
public:
    // A validator the box had is asked first.
    ValidadorLargo(QLineEdit* caja, int maximo)
        : QValidator(caja), maximo_(maximo), anterior_(caja->text()), previo_(caja->validator()) {}
    void Fijar(int maximo) { maximo_ = maximo; }
    const QValidator* Previo() const { return previo_; }
    State validate(QString& texto, int& pos) const override {
        const State estado = previo_ ? previo_->validate(texto, pos) : Acceptable;
        if (estado == Invalid) return estado;
        if (!Cabe(texto, maximo_)) {
            const Cambio c = Diferencia(anterior_, texto);
            qsizetype cursor = pos;
            texto = Ajustado(texto, c.inicio, c.finDespues, maximo_, &cursor);
            pos = int(cursor);
        }
        anterior_ = texto;
        return estado;
    }

private:
    int maximo_;
    // The text last kept: what an edit put in is what differs from it.
    mutable QString anterior_;
    QPointer<const QValidator> previo_;
};

// The same for a text box: the document says where each change was.
class LimiteDocumento : public QObject {
public:
    LimiteDocumento(QObject* caja, QTextDocument* doc, int maximo) : QObject(caja), doc_(doc), maximo_(maximo) {
        setObjectName(kHijo);
        connect(doc, &QTextDocument::contentsChange, this, [this](int pos, int, int agregados) {
            pos_ = pos;
            agregados_ = agregados;
        });
        // After the change is whole (the document's contentsChanged).
        connect(doc, &QTextDocument::contentsChanged, this, [this] { Aplicar(false); });
    }
    void Fijar(int maximo) {
        maximo_ = maximo;
        Aplicar(true);
    }

private:
    void Aplicar(bool todo) {
        if (dentro_) return;
        const QString texto = doc_->toPlainText();
        if (Cabe(texto, maximo_)) return;
        dentro_ = true;
        qsizetype inicio = todo ? 0 : std::clamp<qsizetype>(pos_, 0, texto.size());
        qsizetype fin = todo ? texto.size() : std::clamp<qsizetype>(qsizetype(pos_) + agregados_, inicio, texto.size());
        if (inicio > 0 && texto[inicio - 1].isHighSurrogate()) --inicio;
        if (fin < texto.size() && texto[fin].isLowSurrogate()) ++fin;
        qsizetype cursor = 0;
        const QString r = Ajustado(texto, inicio, fin, maximo_, &cursor);
        // Only the part that changes is written again: the rest keeps its format.
        const Cambio c = Diferencia(texto, r);
        QTextCursor editar(doc_);
        editar.setPosition(int(c.inicio));
        editar.setPosition(int(c.finAntes), QTextCursor::KeepAnchor);
        editar.insertText(r.mid(c.inicio, c.finDespues - c.inicio));
        dentro_ = false;
    }

    QTextDocument* doc_;
    int maximo_;
    int pos_ = 0, agregados_ = 0;
    bool dentro_ = false;
};

} // namespace

void LimitarCaracteres(QWidget* caja, int maximo) {
    if (!caja) return;
    if (auto* combo = qobject_cast<QComboBox*>(caja)) {
        if (combo->lineEdit()) LimitarCaracteres(combo->lineEdit(), maximo);
        caja->setProperty(kPropiedad, std::max(0, maximo));
        return;
    }
    caja->setProperty(kPropiedad, std::max(0, maximo));
    if (auto* linea = qobject_cast<QLineEdit*>(caja)) {
        // Qt's own bound counts UTF-16 units: it is left out of the way.
        linea->setMaxLength(32767);
        auto* propio = dynamic_cast<ValidadorLargo*>(const_cast<QValidator*>(linea->validator()));
        if (maximo <= 0) {
            if (propio) {
                linea->setValidator(propio->Previo());
                delete propio;
            }
            return;
        }
        if (propio) {
            propio->Fijar(maximo);
        } else {
            propio = new ValidadorLargo(linea, maximo);
            linea->setValidator(propio);
        }
        if (!Cabe(linea->text(), maximo)) linea->setText(CortarTexto(linea->text(), maximo));
        return;
    }
    QTextDocument* doc = nullptr;
    if (auto* plano = qobject_cast<QPlainTextEdit*>(caja)) doc = plano->document();
    else if (auto* rico = qobject_cast<QTextEdit*>(caja)) doc = rico->document();
    if (!doc) return;
    auto* limite = dynamic_cast<LimiteDocumento*>(caja->findChild<QObject*>(kHijo, Qt::FindDirectChildrenOnly));
    if (maximo <= 0) {
        delete limite;
        return;
    }
    if (!limite) limite = new LimiteDocumento(caja, doc, maximo);
    limite->Fijar(maximo);
}

int LimiteDeCaracteres(const QWidget* caja) { return caja ? caja->property(kPropiedad).toInt() : 0; }
