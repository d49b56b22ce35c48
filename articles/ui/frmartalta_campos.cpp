// The article form's fields: filling them from the stored article, the
// prices, the validation of each field, the keys on the text boxes and the
// F5 look-up.

#include "frmartalta.h"
#include "frmartalta_p.h"

#include "ajustes.h"
#include "archivoini.h"
#include "abrir.h"
#include "carga_configuracion.h"
#include "config_form.h"
#include "configuracion.h"
#include "consulta_like.h"
#include "consulta_tabla.h"
#include "controles_formulario.h"
#include "cuentas.h"
#include "dialogos.h"
#include "estilo_form.h"
#include "formatos.h"
#include "formulario_articulo.h"
#include "guardado_formulario.h"
#include "json.h"
#include "lib_clscons3.h"
#include "registro_errores.h"
#include "rt_imgthumbs.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>

using namespace frmartalta::detalle;

namespace {

// The price class is a digit 1 to 8: it becomes part of a column name.
bool ClaseValida(const QString& clase) {
    // The size test comes first so an empty class never reaches clase[0]. A class such as "9",
    // "12" or " 1" fails, which is why the caller trims it beforehand.
    return clase.size() == 1 && clase[0] >= u'1' && clase[0] <= u'8';
}

// Codes of the code tables are stored as FormatoCodigo gives them ("  10"):
// a code typed or shown without its leading blanks is looked up in that form
// when it is not found as it stands.
bool BuscarCodigo(const QString& tabla, const QString& valor, const QString& clave, std::unique_ptr<Recordset>* rs) {
    // The text as given is tried first, and only a miss leads to the padded form. With "10" the
    // first search looks for "10" and the second for "  10". On success the found row is left in
    // rs.
    if (gConexion().BuscarRegistro(tabla, valor, clave, rs)) return true;
    const QString t = valor.trimmed();
    // Blank text has no padded form worth looking up, and text over four characters is already
    // wider than the padded code, so both end here as not found.
    if (t.isEmpty() || t.size() > 4) return false;
    const QString almacenado = Utilidades::FormatoCodigo(t, 4);
    // When padding changes nothing, the second search would repeat the one that has just failed,
    // so it is skipped.
    return almacenado != valor && gConexion().BuscarRegistro(tabla, almacenado, clave, rs);
}

QVariant ValorCodigo(const QString& tabla, const QString& valor, const QString& campo, const QString& clave) {
    std::unique_ptr<Recordset> rs;
    // A row that is not found and a row without the wanted column give the same result, an invalid
    // QVariant, so the caller cannot tell them apart.
    if (!BuscarCodigo(tabla, valor, clave, &rs) || !rs->TieneCampo(campo)) return QVariant();
    return rs->Valor(campo);
}

} // namespace

// ---- Filling ---------------------------------------------------------------------

void FrmArtAlta::AsignarDatos() {
    // The article must already be in mRsArticulo: CampoValida and Consultar fill it just before
    // calling. Without a current row the screen stays as it is.
    if (!mRsArticulo || mRsArticulo->Fin()) return;
    Recordset& rs = *mRsArticulo;
    // Runs one step of the filling and drops its exception, so a column or setting that cannot be
    // read does not stop the steps after it. A return inside a step ends that step only, not the
    // method.
    auto paso = [](const auto& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    // A blank setting means price class 1. The class is settled first because the price step
    // further down builds its column name from it.
    paso([&] {
        mClasePrecio = Cfg(QStringLiteral("ClasePrecioVenta"));
        if (mClasePrecio.trimmed().isEmpty()) mClasePrecio = QStringLiteral("1");
    });
    mExiste = true;
    // These fields are written as plain numbers, with a null giving an empty box. The other boxes
    // take the stored text. The names are in lower case because the data field is lowered before
    // the comparison.
    static const QStringList kImportes = {"precio", "costo", "tasaiva", "utl_p1"};
    for (QLineEdit* t : txtfields) {
        const QString df = ControlesFormulario::DataField(t);
        if (!rs.TieneCampo(df)) continue;
        paso([&] {
            if (kImportes.contains(df.toLower()))
                t->setText(rs.Valor(df).isNull() ? QString() : TextoNumeroSimple(rs.Importe(df)));
            else
                t->setText(rs.Texto(df));   // codes as stored, right-aligned ones with their blanks
        });
    }
    paso([&] { txtfields[1]->setText(rs.Texto(QStringLiteral("Descripcion"))); });
    for (QCheckBox* c : ChkFields) {
        const QString df = ControlesFormulario::DataField(c);
        // A missing column or a null unchecks the box, so a mark left by the article shown before
        // does not survive.
        paso([&] { c->setChecked(rs.TieneCampo(df) && !rs.Valor(df).isNull() && rs.Logico(df)); });
    }
    Proceso(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    // Read back from the box the loop above has just filled. The price list query below uses it as
    // the article key, so it has to be set before that step.
    CodArtNuevo = Texto(QStringLiteral("IdArticulo"));
    pIdLista = Cfg(QStringLiteral("Tavl_ListaPR"));
    // A column name cannot be a bound parameter, so the class is checked before it is joined to
    // the SQL text; class "3" reads PRECIO3. The list and the article do go in as parameters, the
    // article in its 25-character form. An invalid class leaves the price box alone.
    paso([&] {
        const QString clase = mClasePrecio.trimmed();
        if (!ClaseValida(clase)) return;
        const QString columna = QStringLiteral("PRECIO") + clase;
        // Without a configured list the query is skipped and the article's own price column is
        // used.
        if (!pIdLista.isEmpty()) {
            auto r = gConexion().AbrirRecordset(
                QStringLiteral("SELECT ") + columna +
                    QStringLiteral(" FROM V_MA_PRECIOS WHERE TIPOLISTA = 'V' AND IDLISTA = ? AND IDARTICULO = ?"),
                {pIdLista, Utilidades::FormatoCodigo(CodArtNuevo.trimmed(), 25)});
            // A list row whose price is null counts as no price and falls through to the article's
            // own column.
            if (!r->Fin() && !r->Valor(columna).isNull()) {
                Fijar(QStringLiteral("Precio"), TextoNumeroSimple(r->Importe(columna)));
                return;
            }
        }
        // No price in the list: the article's own, never what the box held
        // for the article shown before (the article row has no bare PRECIO).
        if (rs.TieneCampo(columna))
            Fijar(QStringLiteral("Precio"), rs.Valor(columna).isNull() ? QString() : TextoNumeroSimple(rs.Importe(columna)));
    });
    // A rate of zero is replaced by the configured PIVA, and the result is written back to the
    // box. That must happen before CalculaPrecios runs below, because it reads the rate from the
    // box and not from mAlicuotaIva.
    paso([&] {
        const Moneda tasa = Utilidades::TextoAMoneda(Texto(QStringLiteral("TasaIva")));
        mAlicuotaIva = tasa.EsCero() ? Utilidades::TextoAMoneda(Cfg(QStringLiteral("PIVA"))) : tasa;
        Fijar(QStringLiteral("TasaIva"), TextoNumeroSimple(mAlicuotaIva));
    });
    // The amounts as loaded are what CampoValida later compares with the boxes: an equal amount
    // moves no price. They are taken after the price step so that they match what the operator
    // sees.
    mUltimoPrecio = Utilidades::TextoAMoneda(Texto(QStringLiteral("Precio")));
    mUltimoCosto = Utilidades::TextoAMoneda(Texto(QStringLiteral("Costo")));
    // Given "Precio", this works out the margin box from the price and cost just loaded, so a
    // margin that can be calculated replaces the one stored in the row. The amount passed here is
    // not read; CalculaPrecios takes its figures from the boxes.
    paso([&] { CalculaPrecios(QStringLiteral("Precio"), mUltimoPrecio.Texto(4), false); });

    // Picture: the saved thumbnail, else a picture named after the code in the folder.
    paso([&] {
        // The first file that exists wins. For code 123 with a stored RutaImagen the order is
        // thumbs4/123.bmp, thumbs4/123.jpg, 123.bmp, 123.jpg; without a stored path the two
        // thumbs4 names are skipped. The code becomes part of a file name, hence the ClaveSegura
        // test before each search.
        const QString codigo = rs.Texto(QStringLiteral("IdArticulo")).trimmed();
        const QString carpeta = Rt_ImgThumbs::RutaLocal(Rt_ImgThumbs::RutaAbsoluta(mRutaImagenes));
        // An empty folder stays empty instead of becoming "/", which would point the search at the
        // root of the file system.
        const QString g = carpeta.endsWith(u'/') || carpeta.isEmpty() ? carpeta : carpeta + u'/';
        const bool conRuta = rs.TieneCampo(QStringLiteral("RutaImagen")) && !rs.Texto(QStringLiteral("RutaImagen")).isEmpty();
        if (conRuta && !codigo.isEmpty() && Rt_ImgThumbs::ClaveSegura(codigo)) {
            for (const QString& ext : {QStringLiteral(".bmp"), QStringLiteral(".jpg")}) {
                const QString f = g + QStringLiteral("thumbs4/") + codigo + ext;
                if (ExisteArchivo(f)) {
                    AsignarFoto(f);
                    return;
                }
            }
        }
        if (!conRuta) imagenLogo_ = QImage();
        if (!codigo.isEmpty() && Rt_ImgThumbs::ClaveSegura(codigo)) {
            for (const QString& ext : {QStringLiteral(".bmp"), QStringLiteral(".jpg")}) {
                const QString f = g + codigo + ext;
                if (ExisteArchivo(f)) {
                    AsignarFoto(f);
                    // A picture found by its name is also recorded in the RutaImagen box. The
                    // thumbnail case above leaves that box as the row filled it.
                    Fijar(QStringLiteral("RutaImagen"), f);
                    return;
                }
            }
        }
        // Reached only when no candidate file exists, so the picture of the article shown before
        // does not stay beside this one.
        VaciarImagenes();
    });
    // The web look-up comes last and in a step of its own: if it throws, the article is already on
    // the screen with its prices and picture.
    paso([&] { ObtenerDescMaestra2025(rs.Texto(QStringLiteral("codigobarra")).trimmed(), true); });
}

// The kept image and both labels are emptied together, so ImagenLogo() returns a null image
// exactly when the screen shows none after this call.
void FrmArtAlta::VaciarImagenes() {
    imagenLogo_ = QImage();
    imglogo->clear();
    PicLogo->clear();
}

// Sets the kept image, the full-size label and the scaled copy in PicLogo as one. CampoValida
// takes an empty PicLogo to mean that there is no picture and may then start a download, so the
// three should change together.
void FrmArtAlta::CargarImagenLogo(const QImage& imagen) {
    imagenLogo_ = imagen;
    imglogo->setPixmap(QPixmap::fromImage(imagen));
    Escalar_Imagen(imagenLogo_, PicLogo);
}

void FrmArtAlta::AsignarFoto(const QString& imagen) {
    QFile f(imagen);
    // Opening the file is only a probe. A file that cannot be opened clears the pictures and says
    // so in the tooltip, without interrupting the operator; one that opens but does not decode
    // gets a message box further down.
    if (!f.open(QIODevice::ReadOnly)) {
        imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        VaciarImagenes();
        return;
    }
    f.close();
    QString error;
    const QImage img = LeerImagen(imagen, &error);
    if (img.isNull()) {
        MsgBox(error.isEmpty() ? QStringLiteral("El archivo no es una imagen") : error, Estilo::Critico,
               QStringLiteral("Aviso al operador!!!"));
        imagenLogo_ = QImage();
        imglogo->clear();
        return;
    }
    CargarImagenLogo(img);
    imglogo->setToolTip(imagen);
}

// Moves the code from CodArtNuevo into box 8 and empties the member, so a second call without a
// new code blanks the box. The returned string is always empty.
QString FrmArtAlta::PonerCodigo() {
    txtfields[8]->setText(CodArtNuevo.trimmed());
    CodArtNuevo.clear();
    return QString();
}

// Joins each label to the text boxes with the same data field. The box's Tag names the table to
// search and the label's Tag names the column to show. Labels are filled from what the boxes hold
// now, so callers set the boxes first and copy the labels into TxtDesc afterwards.
void FrmArtAlta::VerRelacion() {
    for (QLabel* l : lblDesc) {
        const QString dfl = ControlesFormulario::DataField(l).trimmed();
        for (QLineEdit* t : txtfields) {
            const QString dft = ControlesFormulario::DataField(t).trimmed();
            const QString tag = t->property("Tag").toString();
            if (dft.isEmpty() || tag.trimmed().isEmpty() || dfl.compare(dft, Qt::CaseInsensitive) != 0) continue;
            // An emptied code shows "..." without a query, which also removes the description of
            // the code that was there before.
            if (t->text().trimmed().isEmpty()) {
                l->setText(QStringLiteral("..."));
                continue;
            }
            // The supplier box is bound to CUENTAPROVEEDOR, but in the accounts table the same
            // value is the key CODIGO.
            QString clave = dfl;
            if (clave.compare(QStringLiteral("CUENTAPROVEEDOR"), Qt::CaseInsensitive) == 0) clave = QStringLiteral("CODIGO");
            QVariant v;
            // Suppliers are read from MA_CUENTAS and not from the view named in the Tag, always
            // with DESCRIPCION as the column, and without the second search in padded form that
            // the code tables get.
            if (tag.compare(QStringLiteral("VT_PROVEEDORES"), Qt::CaseInsensitive) == 0) {
                v = gConexion().BuscarValor(QStringLiteral("MA_CUENTAS"), t->text().trimmed(), QStringLiteral("DESCRIPCION"), clave);
            } else {
                const QString tabla = tag.compare(QStringLiteral("v_ta_familias"), Qt::CaseInsensitive) == 0
                                          ? QStringLiteral("@Admin_V_TA_FAMILIAS")
                                          : tag;
                v = ValorCodigo(tabla, t->text().trimmed(), l->property("Tag").toString(), clave);
            }
            const QString d = Utilidades::ValorNoNulo(v);
            l->setText(d);
            l->setToolTip(d);
        }
    }
}

// ---- Prices ---------------------------------------------------------------------

bool FrmArtAlta::CalculaPrecios(QString campo, const QString&, bool desdeUtilidad) {
    // A margin is handled as a change of "Precio", and desdeUtilidad then decides the direction. A
    // changed margin or cost gives a new price; a changed price gives a new margin. Any other
    // field changes nothing.
    if (campo.compare(QStringLiteral("UTL_P1"), Qt::CaseInsensitive) == 0) campo = QStringLiteral("Precio");
    EntradaPrecios e;
    // Every box as its own check reads it, by the one reader of typed
    // amounts: a text still refused in any of them moves nothing.
    const ImporteLeido costo = LeerPrecioTecleado(Texto(QStringLiteral("Costo")));
    const ImporteLeido precio = LeerPrecioTecleado(Texto(QStringLiteral("Precio")));
    const ImporteLeido tasa = LeerPorcentajeTecleado(Texto(QStringLiteral("TasaIva")));
    const ImporteLeido margen = LeerPorcentajeTecleado(Texto(QStringLiteral("UTL_P1")));
    // True here means only that nothing went out of range, not that something was calculated. The
    // box with the unreadable text is refused by its own rule in CampoValida.
    if (!costo || !precio || !tasa || !margen) return true;
    e.costo = costo.importe;
    e.precio = precio.importe;
    e.tasaIva = tasa.importe;
    e.tasaGeneral = Utilidades::TextoAMoneda(Cfg(QStringLiteral("PIVA")));
    e.margen = margen.importe;
    const QCheckBox* exento = ChkPorDataField(QStringLiteral("Exento"));
    // Tax takes part only when the master prices include it and the article is not marked exempt.
    // A form without the Exento check box counts as not exempt.
    e.conIva = mMaestroConIva && !(exento && exento->isChecked());
    const bool desdeCosto = campo.compare(QStringLiteral("Costo"), Qt::CaseInsensitive) == 0;
    if (desdeUtilidad || desdeCosto) {
        std::optional<Moneda> p;
        try {
            p = PrecioDesdeMargen(e);
        } catch (const std::exception&) {
            return false; // beyond what an amount holds
        }
        // No price can be derived from these figures: the price box keeps its amount and the
        // caller sees no error.
        if (!p) return true;
        // The range is tested before anything is written, so after a false result both the price
        // box and mUltimoPrecio still hold the previous price.
        if (!ImporteEnRango(*p)) return false;
        Fijar(QStringLiteral("Precio"), FmtMoneda(p->Texto(4), -1, false));
        // The calculated price becomes the last known one. Otherwise CampoValida would take it for
        // a price typed by the operator and work the margin out again from it.
        mUltimoPrecio = *p;
        return true;
    }
    if (campo.compare(QStringLiteral("Precio"), Qt::CaseInsensitive) != 0) return true;
    int decimales = 2;
    // The number of decimals is measured on a formatted 1. "1,00" has four characters with the
    // separator at position 1, so 4 - 1 - 1 = 2; a plain "1" has no separator and gives 0.
    const QString muestra = FmtMoneda(QStringLiteral("1"), -1, false);
    const qsizetype punto = muestra.indexOf(QLocale().decimalPoint());
    decimales = punto < 0 ? 0 : static_cast<int>(muestra.size() - punto - 1);
    try {
        Fijar(QStringLiteral("UTL_P1"), TextoNumeroSimple(MargenDesdePrecio(e, decimales)));
    } catch (const std::exception&) {
        // A margin no amount holds leaves the box as it was.
    }
    return true;
}

// ---- Validation -------------------------------------------------------------------

void FrmArtAlta::CampoValida(QLineEdit* texto) {
    // The outcome is left in mErrorValidacion, which txtfields_KeyDown reads right after the call.
    // It is reset before the null test, so a null box counts as accepted.
    mErrorValidacion = false;
    if (!texto) return;
    // Several rules move the focus, which sends FocusOut to the box being checked. While this
    // counter is above zero txtfields_Validate returns at once, so the rule is not entered again.
    // The scope guard lowers it on every way out, and a counter rather than a flag keeps nested
    // calls correct.
    ++validando_;
    const auto fin = qScopeGuard([this] { --validando_; });
    // Read once, before the loop: a retry checks the same text even if the rule has rewritten the
    // box in the meantime.
    const QString valor = texto->text();
    const QString df = ControlesFormulario::DataField(texto);
    QString mensaje;
    auto es = [&](const char* nombre) { return df.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    auto rechazar = [&](const QString& m) {
        mErrorValidacion = true;
        mensaje = m;
    };
    // Retry runs the rule again; Ignore goes on as if it had passed.
    for (;;) {
        try {
            if (es("Descripcion")) {
            } else if (es("Codigo")) {
                // A blank barcode starts a new article without any look-up, then goes on to the
                // picture and the price box like the other cases.
                if (valor.trimmed().isEmpty()) {
                    mNuevo = true;
                    mExiste = false;
                } else if (gConexion().BuscarRegistro(QStringLiteral("V_MA_ARTICULOS"), valor.trimmed(),
                                                      QStringLiteral("codigobarra"), &mRsArticulo)) {
                    // The order matters: AsignarDatos fills the code boxes, VerRelacion turns
                    // those codes into label texts, and only then can the labels be copied into
                    // the description boxes.
                    AsignarDatos();
                    VerRelacion();
                    for (int i = 0; i < 3; ++i) TxtDesc[i]->setText(lblDesc[i]->text());
                    mNuevo = false;
                    mExiste = true;
                } else {
                    // Cleared before the look-up because pDescription is the fallback just below;
                    // a description left from the previous barcode would otherwise be given to
                    // this one.
                    pDescription.clear();
                    QString descripcion = ObtenerDescMaestra(valor);
                    // Unknown to the older service but known to the product service:
                    // the description that look-up put on the screen stays.
                    if (descripcion.isEmpty()) descripcion = pDescription;
                    // The check box has three states. Unchecked writes the description found, or
                    // empties the box when there is none. Checked writes a description found but,
                    // without one, keeps the text and shows the notice. Partially checked matches
                    // neither flag, so it keeps the text and shows the notice in both cases.
                    const bool limpiar = ChkLimpiar->checkState() == Qt::Unchecked;
                    const bool mantener = ChkLimpiar->checkState() == Qt::Checked;
                    if (limpiar && descripcion.isEmpty()) Fijar(QStringLiteral("Descripcion"), QString());
                    else if ((limpiar || mantener) && !descripcion.isEmpty()) Fijar(QStringLiteral("Descripcion"), descripcion);
                    else {
                        Fijar(QStringLiteral("IdArticulo"), QString());
                        MsgBox(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"),
                               Estilo::Informacion, QStringLiteral("Atenciòn"));
                    }
                    mNuevo = true;
                    mExiste = false;
                }
                // A failed download is asked about on its own: Ignore still moves on to the price.
                if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked() &&
                    EjecutarPaso(QStringLiteral("CAMPO_VALIDA"), [this] { DescargarImagen(); }) == Desenlace::Abandonado)
                    return;
                // The price box gets the focus whether the article was found or is new.
                // txtfields_KeyDown notices that the focus has moved and does not advance it
                // again.
                if (QLineEdit* p = CampoPorDataField(QStringLiteral("Precio"))) p->setFocus();
            } else if (es("Utl_P1")) {
                // A percentage, read by the one reader of typed amounts: "48.400"
                // is asked about, text that is no number is refused, and so is a
                // margin below zero, which no price follows.
                const ImporteLeido leido = LeerPorcentajeTecleado(valor);
                // The checks run from text to sign to range, so a price is calculated only from a
                // margin that is readable and not negative. During a save, mGrabando skips the
                // calculation and the prices stay as the operator left them.
                if (!leido)
                    rechazar(leido.sinNumero ? QStringLiteral("El valor ingresado en Utilidad no es un numero valido: %1")
                                                   .arg(valor.trimmed())
                                             : leido.motivo);
                else if (leido.importe < Moneda())
                    rechazar(QStringLiteral("La utilidad no puede ser negativa: %1").arg(valor.trimmed()));
                else if (!mGrabando && !CalculaPrecios(df, valor, true))
                    rechazar(QString::fromUtf8("El precio que da la utilidad %1 sobre el costo está fuera del rango "
                                               "admitido (hasta 9.999.999.999.999,99). Corrija la utilidad o el costo.")
                                 .arg(valor.trimmed()));
            } else if (es("TasaIVA")) {
                const ImporteLeido leido = LeerPorcentajeTecleado(valor);
                const Moneda tasa = leido.importe;
                if (!leido) {
                    rechazar(leido.sinNumero
                                 ? QStringLiteral("El valor ingresado en Alicuota de IVA no es un numero valido: %1")
                                       .arg(valor.trimmed())
                                 : leido.motivo);
                } else if (!valor.trimmed().isEmpty() && !tasa.EsCero()) {
                    // A blank or zero rate has already passed without these tests. For the rest
                    // the limits come first: 101 and -1 are refused here, while 100 goes on to the
                    // check against the configured rates.
                    if (tasa > Moneda::DesdeEntero(100) || tasa < Moneda())
                        rechazar(QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
                    else if (!EsAlicuotaIVA(static_cast<float>(tasa.ADouble())))
                        rechazar(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
                }
            } else if (es("Costo") || es("Precio")) {
                const bool costo = es("Costo");
                // A reference, so the assignment below updates the last cost or the last price,
                // whichever box is being checked.
                Moneda& ultimo = costo ? mUltimoCosto : mUltimoPrecio;
                if (const ImporteLeido leido = LeerPrecioTecleado(valor); !leido) {
                    // Text that is no amount is refused before any price is computed from it, during a save too.
                    rechazar(leido.sinNumero ? QStringLiteral("El valor ingresado en %1 no es un numero valido: %2")
                                                   .arg(costo ? QStringLiteral("Costo") : QStringLiteral("Precio"),
                                                        valor.trimmed())
                                             : leido.motivo);
                } else if (!mGrabando) {
                    // Only an amount that differs from the last accepted one moves the other
                    // figures: a cost changes the price, a price changes the margin. After a
                    // refusal the last amount is not updated, so checking the same text again
                    // repeats the calculation and the refusal.
                    if (leido.importe != ultimo && !CalculaPrecios(df, valor, false))
                        rechazar(QString::fromUtf8("El precio que da la utilidad sobre el costo %1 está fuera del rango "
                                                   "admitido (hasta 9.999.999.999.999,99). Corrija el costo o la "
                                                   "utilidad.")
                                     .arg(valor.trimmed()));
                    else ultimo = leido.importe;
                }
                // A value longer than the box allows still moves the prices; the refusal follows.
                if (valor.size() > 10)
                    rechazar(costo ? QStringLiteral("Verifique el campo COSTO, limite 10 caracteres")
                                   : QStringLiteral("Verifique el campo precio, limite 10 caracteres"));
            } else if (es("IdUnidad") || es("idTipo") || es("idRubro")) {
                const QString tabla = es("IdUnidad") ? QStringLiteral("v_ta_unidad")
                                      : es("idTipo") ? QStringLiteral("v_ta_tipoarticulo")
                                                     : QStringLiteral("v_ta_rubros");
                const QString clave = es("IdUnidad") ? QStringLiteral("idunidad") : es("idTipo") ? QStringLiteral("idTipo") : QStringLiteral("idRubro");
                const QString campoDesc = es("IdUnidad") ? QStringLiteral("idunidad") : es("idTipo") ? QStringLiteral("idtipo") : QStringLiteral("idRubro");
                QLabel* etiqueta = EtiquetaPorDataField(campoDesc);
                QLineEdit* caja = DescPorDataField(campoDesc);
                // The code may be typed without its leading blanks, as in VerRelacion. The row
                // stays in mRsTabla, and its description goes to both the label and the
                // description box.
                if (BuscarCodigo(tabla, valor, clave, &mRsTabla)) {
                    const QString d = mRsTabla->Texto(QStringLiteral("Descripcion"));
                    if (etiqueta) etiqueta->setText(d);
                    if (caja) caja->setText(d);
                } else if (caja) {
                    // An unknown code is not refused: mErrorValidacion stays false and the focus
                    // goes to the description box. txtfields_KeyDown then finds the focus
                    // elsewhere and leaves it there.
                    caja->setFocus();
                }
                // The rubro decides the pesable mark. A missing or null PESABLE unchecks it, while
                // a rubro that is not in the table leaves the mark as it was.
                if (es("idRubro") && !valor.trimmed().isEmpty()) {
                    auto r = gConexion().AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_RUBROS WHERE IDRUBRO = ?"),
                                                        {Utilidades::FormatoCodigo(valor.trimmed(), 4)});
                    if (!r->Fin())
                        if (QCheckBox* p = ChkPorDataField(QStringLiteral("pesable")))
                            p->setChecked(r->TieneCampo(QStringLiteral("PESABLE")) && !r->Valor(QStringLiteral("PESABLE")).isNull() &&
                                          r->Logico(QStringLiteral("PESABLE")));
                }
            } else if (es("CuentaProveedor")) {
                if (!valor.trimmed().isEmpty()) {
                    QString codigo = valor;
                    std::unique_ptr<Recordset> rs;
                    bool porOpcional = false;
                    if (!ExisteCuenta(codigo, &rs, true, porOpcional)) {
                        rechazar(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
                    } else {
                        // The box takes the code of the account that was found, which may differ
                        // from the text typed. This happens before the type check, so a refused
                        // account also shows its own code.
                        texto->setText(rs->Texto(QStringLiteral("Codigo")).trimmed());
                        const QString tipo = rs->Texto(QStringLiteral("TipoVista")).trimmed();
                        // Accounts of type PR and CL are both accepted in the supplier field;
                        // another type is refused even though the account exists.
                        if (tipo.compare(QStringLiteral("PR"), Qt::CaseInsensitive) != 0 &&
                            tipo.compare(QStringLiteral("CL"), Qt::CaseInsensitive) != 0) {
                            rechazar(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                        } else {
                            VerRelacion();
                            EnfocaProveedor();
                        }
                    }
                }
            } else if (es("CodigoArtProveedor")) {
                if (!valor.trimmed().isEmpty()) {
                    // Looks for another article with the same supplier and supplier code. An
                    // article already stored would find its own row, so the notice is limited to
                    // the case where mExiste is false. It never sets mErrorValidacion.
                    auto r = gConexion().AbrirRecordset(
                        QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE CUENTAPROVEEDOR = ? AND CODIGOARTPROVEEDOR = ?"),
                        {Texto(QStringLiteral("CuentaProveedor")), Utilidades::FormatoCodigo(valor.trimmed(), 25)});
                    if (!r->Fin() && !mExiste)
                        MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar"),
                               Estilo::Informacion, QStringLiteral("Atencion"));
                }
            }
            break;
        } catch (const std::exception& ex) {
            const int r = gConexion().MostrarError(ErrorDeExcepcion(ex), QStringLiteral("CAMPO_VALIDA"));
            if (r == Respuesta::Reintentar) {
                mErrorValidacion = false;
                mensaje.clear();
                continue;
            }
            // An answer other than Retry or Ignore leaves at once, without showing any refusal.
            // Ignore goes on to the end, where a refusal recorded before the exception is still
            // shown.
            if (r != Respuesta::Ignorar) return;
            break;
        }
    }
    // Shown once the rule has finished, while validando_ is still raised, so the focus lost to the
    // message box does not start another validation.
    if (mErrorValidacion) MsgBox(mensaje, Estilo::Critico, kAviso);
}

void FrmArtAlta::EnfocaProveedor() {
    if (QLineEdit* t = CampoPorDataField(QStringLiteral("cuentaproveedor"))) t->setFocus();
}

// ---- Events of the text boxes ------------------------------------------------------

bool FrmArtAlta::eventFilter(QObject* objeto, QEvent* evento) {
    // These keys belong to the form whichever filtered control has the focus. Returning true stops
    // them here; an Escape passed on would otherwise reach QDialog, which closes on it by itself.
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int tecla = k->key();
        if (tecla == Qt::Key_F2 || tecla == Qt::Key_Escape || tecla == Qt::Key_F7 || tecla == Qt::Key_F5) {
            Form_KeyDown(tecla);
            return true;
        }
    }
    // An object that is not a line edit casts to null and one outside txtfields is not found; both
    // give -1 and go to the base class.
    const int i = static_cast<int>(txtfields.indexOf(qobject_cast<QLineEdit*>(objeto)));
    if (i < 0) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn: txtfields_GotFocus(i); break;
    case QEvent::FocusOut:
        // Validation runs before the colours are restored and needs the control that receives the
        // focus, because that control decides whether the box is checked at all. The event is not
        // consumed, so the line edit still handles its own focus change.
        txtfields_Validate(i, QApplication::focusWidget());
        txtfields_LostFocus(i);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        // An advance key is consumed after the form has handled it, so neither the line edit nor
        // the dialog acts on it a second time.
        if (ControlesFormulario::EsTeclaAvance(k->key())) {
            txtfields_KeyDown(i, k->key());
            return true;
        }
        // A character the filter changes is typed changed, not as it came.
        if (ControlesFormulario::FiltrarTeclaEvento(txtfields[i], k)) return true;
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmArtAlta::txtfields_GotFocus(int indice) {
    // Kept after the box loses the focus, so that F5 knows which field to look up.
    mCampoActual = indice;
    QLineEdit* t = txtfields[indice];
    QPalette p = t->palette();
    p.setColor(QPalette::Base, ColorDeConfiguracion(gSesion().colorFondo));
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
    t->selectAll();
    // Rearms validation on leaving. txtfields_KeyDown switches the flag off once it has validated
    // the box itself.
    t->setProperty("CausesValidation", true);
    // With price control on, every other box hands the focus straight back to box 8. Excluding box
    // 8 keeps this from calling itself again.
    if (ChkControlPrecios->isChecked() && indice != 8) txtfields[8]->setFocus();
}

void FrmArtAlta::txtfields_LostFocus(int indice) {
    QLineEdit* t = txtfields[indice];
    QPalette p = t->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    t->setPalette(p);
}

void FrmArtAlta::txtfields_KeyDown(int indice, int tecla) {
    if (!ControlesFormulario::EsTeclaAvance(tecla)) return;
    QLineEdit* t = txtfields[indice];
    CampoValida(t);
    // The box has just been validated, so its flag goes off before the focus moves; otherwise the
    // FocusOut that follows would run the same rule and its messages twice.
    t->setProperty("CausesValidation", false);
    if (mErrorValidacion) return;
    // Box 1 goes directly to box 2 when ChkOrdenDP is checked. Otherwise the focus advances only
    // if it is still on this box or nowhere, because a rule may already have sent it to the price
    // or a description box.
    if (indice == 1 && ChkOrdenDP->isChecked()) txtfields[2]->setFocus();
    else if (QApplication::focusWidget() == t || !QApplication::focusWidget()) ControlesFormulario::AvanzarFoco(t, tecla);
}

void FrmArtAlta::txtfields_Validate(int indice, QWidget* nuevoFoco) {
    // Leaving for a control that causes validation: buttons and check boxes
    // always, text boxes while their own flag is set.
    if (validando_ > 0 || !nuevoFoco || nuevoFoco == txtfields[indice] || nuevoFoco->window() != this) return;
    const QVariant flag = nuevoFoco->property("CausesValidation");
    // A control that does not define the property counts as one that causes validation; only an
    // explicit false skips it.
    if (flag.isValid() && !flag.toBool()) return;
    // Box 1 is not checked when the focus simply leaves it, only through an advance key. A box
    // whose flag is off was already checked by txtfields_KeyDown.
    if (!txtfields[indice]->property("CausesValidation").toBool() || indice == 1) return;
    CampoValida(txtfields[indice]);
}

// ---- F5 ---------------------------------------------------------------------------

void FrmArtAlta::Consultar() {
    if (mCampoActual < 0 || mCampoActual >= txtfields.size()) return;
    QLineEdit* caja = txtfields[mCampoActual];
    const QString tag = caja->property("Tag").toString();
    // The Tag names the table to search, so a box without one has no F5 look-up.
    if (tag.isEmpty()) return;
    QString valor;
    const auto fin = EjecutarPaso(QStringLiteral("Consultar"), [&] {
        if (tag.compare(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0) {
            QString tabla = QStringLiteral("V_MA_Articulos"), buscado, elegido;
            SubConsultaLike(tabla, buscado, elegido);
            gConsulta().CampoDevuelto = QStringLiteral("IdArticulo");
            valor = gConsulta().ValorDevuelto.toString();
            if (valor.trimmed().isEmpty()) return;
            // An article picked from the list is loaded whole and the step ends there. If its code
            // is not found in the view, the code goes on as plain text and is validated in the box
            // like a typed one.
            if (gConexion().BuscarRegistro(QStringLiteral("V_MA_ARTICULOS"), valor.trimmed(), QStringLiteral("IDARTICULO"),
                                           &mRsArticulo)) {
                txtfields[8]->setText(mRsArticulo->Texto(QStringLiteral("codigobarra")));
                const QString barras = mRsArticulo->Texto(QStringLiteral("codigobarra")).trimmed();
                AsignarDatos();
                VerRelacion();
                for (int i = 0; i < 3; ++i) TxtDesc[i]->setText(lblDesc[i]->text());
                mNuevo = false;
                mExiste = true;
                // Written again because AsignarDatos fills the boxes with the text as stored; box
                // 8 must end with the barcode without blanks.
                txtfields[8]->setText(barras);
                valor.clear();
                return;
            }
        } else {
            // The picked code comes back in the key argument.
            QString tabla = tag, muestra, extra, condicion;
            ConsultaTabla(tabla, muestra, valor, extra, true, condicion);
        }
        // Blank means that nothing was picked, and the box keeps what the operator had typed.
        if (valor.trimmed().isEmpty()) return;
        caja->setText(valor.trimmed());
        // Acts as if the operator had typed the code and pressed Return, so a picked code passes
        // the same rule and moves the focus in the same way.
        txtfields_KeyDown(mCampoActual, Qt::Key_Return);
    });
    Q_UNUSED(fin);
}
