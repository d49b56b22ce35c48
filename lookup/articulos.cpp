/*
 * Resolves a typed or scanned text to an article row. The text first loses its quantity or batch
 * prefix, may then be tried as it stands, and otherwise passes through the scale-label cut, a
 * chain of columns and finally the supplier's codes, stopping at the first hit. Look-ups share one
 * Busqueda object bound to the caller's recordset and base unit, so a later look-up replaces the
 * row of an earlier one. The business-unit control and a quantity correction for labels come last,
 * because they need the row's type and base unit.
 */
#include "articulos.h"

#include "dialogos.h"
#include "parametros_consultas.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "utilidades.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Thrown by Busqueda::Abrir when a step ends as Abandonado and caught in ExisteArticulo, so that
// one abandoned query ends the whole chain instead of moving on to the next column.
struct Abandono {};

// Accepts a sign, digits with an optional decimal point and blanks around them: "-3", "12." and
// ".5" pass, while an empty text, "1,5" and "1e3" do not.
bool Numerico(const QString& t) {
    static const QRegularExpression re(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)\s*$)");
    return re.match(t).hasMatch();
}

// [a..b], 1-based, shorter when the text is.
QString Tramo(const QString& t, int a, int b) {
    // The lower end is clamped and an inverted range gives an empty text. Tramo("2012345015007",
    // 3, 7) gives "12345".
    if (a < 1) a = 1;
    if (b < a) return QString();
    return t.mid(a - 1, b - a + 1);
}

double Digitos(const QString& t) { return Utilidades::TextoAMoneda(t).ADouble(); }

// Runs the article queries straight into the caller's variables. A query without rows still
// replaces the recordset, so a non-null recordset is no proof of a hit: test the result or Fin().
// Both references must outlive the object.
class Busqueda {
public:
    Busqueda(bool soloLectura, std::unique_ptr<Recordset>& rs, QString& udBase)
        : cursor_(soloLectura ? Cursor::Adelante : Cursor::Dinamico), rs_(rs), udBase_(udBase) {}

    // Article row by one column; unidadCodigo: the matched barcode's unit column.
    bool Por(const QString& columna, const QString& valor, const QString& unidadCodigo = QString(),
             const QString& condicion = QString(), const QVariantList& valoresCondicion = {}) {
        // The column, the unit and the condition are joined into the statement as text and must
        // come from constants in the code; only the values are bound. The value of the column goes
        // first, then those of the condition, in the order of their question marks.
        QString sql = "SELECT " + Columnas(unidadCodigo) + " FROM V_MA_ARTICULOS WHERE " + columna + " = ?";
        QVariantList valores{valor};
        if (!condicion.isEmpty()) {
            sql += " AND " + condicion;
            valores += valoresCondicion;
        }
        return Abrir(sql, valores);
    }

    // A barcode column: stored right-aligned in 25, or as typed (rows the
    // family's other programs wrote, and older rows of this one).
    bool PorBarra(const QString& columna, const QString& codigo, const QString& unidadCodigo = QString()) {
        const QString barra = codigo.trimmed();
        return Abrir("SELECT " + Columnas(unidadCodigo) + " FROM V_MA_ARTICULOS WHERE " + columna + " IN (?, ?)",
                     {Utilidades::FormatoCodigo(barra, 25), barra});
    }

    // Any statement passed here must return a UDBASE column, since it is read from the row found.
    // On a miss udBase_ keeps what it had.
    bool Abrir(const QString& sql, const QVariantList& valores) {
        const Desenlace d = EjecutarPaso("ExisteArticulo", [&] { rs_ = gConexion().AbrirRecordset(sql, valores, cursor_); });
        if (d == Desenlace::Abandonado) throw Abandono{};
        if (!rs_ || rs_->Fin()) return false;
        udBase_ = Utilidades::ValorNoNulo(rs_->Valor("UDBASE"));
        return true;
    }

private:
    // Every article column, the article's unit as UDBASE and, for a barcode,
    // IDUNIDAD replaced by that barcode's unit.
    static QString Columnas(const QString& unidadCodigo) {
        if (unidadCodigo.isEmpty()) return "V_MA_ARTICULOS.*, IDUNIDAD AS UDBASE";
        // The columns are spelled out from the catalogue without IDUNIDAD, because "*" plus the
        // alias would give two columns of that name. With UMCB1, for instance, the row's IDUNIDAD
        // is COALESCE(UMCB1, IDUNIDAD): a barcode without a unit of its own takes the article's.
        QStringList cols;
        for (const InfoColumna& c : gConexion().Columnas("V_MA_ARTICULOS"))
            if (c.nombre.compare("IDUNIDAD", Qt::CaseInsensitive) != 0) cols << c.nombre;
        return cols.join(", ") + ", IDUNIDAD AS UDBASE, COALESCE(" + unidadCodigo + ", IDUNIDAD) AS IDUNIDAD";
    }

    Cursor cursor_;
    std::unique_ptr<Recordset>& rs_;
    QString& udBase_;
};

} // namespace

// Codigo, Cantidad, Precio and Lote are rewritten as the text is taken apart, so they may have
// changed even when the result is false. A blank code returns before anything is touched.
bool ExisteArticulo(QString& Codigo, std::unique_ptr<Recordset>& RsArticulo, bool SoloLectura, bool& BuscarTalCual,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase,
                    const QString& ListaProveedor, double& Cantidad, Moneda& Precio, QString& Lote,
                    const QString& TipoComprobante, int& ModoAvisoUnidad) {
    if (Codigo.trimmed().isEmpty()) return false;
    const ParametrosConsultas& p = gParametrosConsultas();
    const Sesion& sesion = gSesion();
    const QString formato = p.formatoBalanza.trimmed().toUpper();
    const int decimales = int(Utilidades::TextoADoble(p.decimalesBalanza));
    // Two decimals give 100, so the digits "01250" read as 12.50. Outside 0 to 4 the divisor is 0,
    // which T and Q take as a sign to return zero instead of dividing.
    const double divisor = decimales >= 0 && decimales <= 4 ? std::pow(10.0, decimales) : 0;
    // True while the text may still be a scale label. A quantity prefix or a hit on the text as it
    // stands clears it, and the unit correction at the end relies on it too.
    bool candidato = true;
    UdBase.clear();
    // A text of up to three characters is not tried as it stands. The flag is the caller's own
    // variable, and it also decides which column heads the main chain.
    if (Codigo.size() <= 3) BuscarTalCual = false;

    // Quantity prefix "n*code".
    if (Codigo.contains('*') && Codigo.size() >= 3 && !p.programaArticulos) {
        // "3*ABC" leaves 3 in Cantidad and "ABC" in Codigo. When the part before the asterisk
        // amounts to zero the code is left whole, asterisk included.
        const int ast = Codigo.indexOf('*');
        Cantidad = Utilidades::TextoAMoneda(Codigo.left(ast)).ADouble();
        if (Cantidad != 0) {
            Codigo = Codigo.mid(ast + 1).trimmed();
            candidato = false;
        }
    }
    // Batch prefix "lotAcode".
    const int a = Codigo.indexOf('A', 0, Qt::CaseInsensitive);
    // The text is cut at its first "A" only when what follows is numeric and what precedes is
    // numeric or absent. "15A123" gives batch "15" and code "123", "A123" clears the batch and
    // gives "123", and "ABC1" stays whole.
    if ((sesion.asignaLoteIng || sesion.asignaLoteIngOp) && Codigo.size() >= 3 && a >= 0 && !p.programaArticulos) {
        const QString antes = Codigo.left(a), despues = Codigo.mid(a + 1);
        if (Numerico(antes) && Numerico(despues)) {
            Lote = antes.trimmed();
            Codigo = despues.trimmed();
        } else if (a == 0 && Numerico(despues)) {
            Lote.clear();
            Codigo = despues.trimmed();
        }
    }

    Busqueda b(SoloLectura, RsArticulo, UdBase);
    // Formats Codigo at the moment of each call, so look-ups made after a cut use the new code.
    auto codigo25 = [&] { return Utilidades::FormatoCodigo(Codigo, 25); };
    bool hallado = false;
    int signo = 1;
    try {
        // Tried before the label test so that an article whose real code or barcode looks like a
        // scale label is found whole and not cut.
        if (BuscarTalCual && (b.Por("IDARTICULO", codigo25()) || b.PorBarra("CODIGOBARRA", Codigo))) {
            hallado = true;
            candidato = false;
            Codigo = RsArticulo->Texto("IDARTICULO");
        }
        if (!hallado) {
            // Scale-label test.
            const QString t = Codigo.trimmed();
            // These texts are not labels. The hyphen is sought from the second character on,
            // because a leading minus marks a negative label.
            if ((Codigo.size() > 12 && Codigo.startsWith("77")) || Codigo.contains('.') || Codigo.contains('/') ||
                Codigo.contains('$') || Codigo.contains('*') || Codigo.indexOf('-', 1) >= 1)
                candidato = false;
            if (candidato) {
                // The first two forms count the text as it stands, blanks included.
                candidato = (Codigo.size() == 13 && Codigo.startsWith('2') && Numerico(Codigo)) ||
                            (Codigo.size() == 14 && Codigo.startsWith("-2") && Numerico(Codigo)) ||
                            (t.size() == 13 && (t.startsWith("-0") || t.startsWith('0') || t.startsWith('7')) && Numerico(t)) ||
                            t.size() == 12;
            }
            // Position, counted from 1, where the layout's first character falls in the label. The
            // offsets given to T, P, Q and C are added to it.
            int s = 1;
            if (candidato) {
                // A 13-character label starts at 2, past its first digit. "-2" plus twelve digits
                // loses the minus and also starts at 2; "-0" plus eleven digits loses it, is left
                // with 12 characters and starts at 1. Both set signo to -1.
                s = 2;
                if (Codigo.trimmed().size() == 13 && Codigo.trimmed().startsWith('-')) {
                    Codigo = Codigo.trimmed().mid(1);
                    s = 1;
                    signo = -1;
                }
                if (Codigo.trimmed().size() == 13 && Codigo.trimmed().startsWith('0')) {
                    s = 2;
                    signo = 1;
                }
                if (Codigo.trimmed().size() == 14 && Codigo.trimmed().startsWith('-')) {
                    Codigo = Codigo.trimmed().mid(1);
                    s = 2;
                    signo = -1;
                }
                if (Codigo.size() == 12) s = 1;
            }
            if (candidato && !formato.isEmpty()) {
                // Measured after the minus has been removed, so a negative label is judged by its
                // remaining length.
                const int largo = Codigo.size();
                const bool doceOTrece = largo == 12 || largo == 13;
                // T, P and Q read their digits from Codigo and C overwrites Codigo with the
                // article's part, so C has to run after them in every layout.
                auto T = [&](int x, int y) {
                    const Moneda m = Moneda::DesdeDouble(divisor == 0 ? 0 : Digitos(Tramo(Codigo, s + x, s + y)) / divisor,
                                                         Redondeo::MitadPar);
                    Precio = m;
                };
                // The digits are thousandths. With layout "0CCCCCPPPPP" the label "2012345015007"
                // starts at 2: P(6, 10) reads "01500" as 1.5 and C(1, 5) then leaves "12345".
                auto P = [&](int x, int y) { Cantidad = Digitos(Tramo(Codigo, s + x, s + y)) / 1000.0; };
                auto Q = [&](int x, int y) {
                    // Unlike P, the scale comes from the configured decimals: with 0 decimals
                    // "00012" is 12, with 1 it is 1.2.
                    Cantidad = divisor == 0 ? 0 : Digitos(Tramo(Codigo, s + x, s + y)) / divisor;
                };
                auto C = [&](int x, int y) { Codigo = Tramo(Codigo, s + x, s + y); };
                if (formato == "2CCCCCTTTTTT0") {
                    // Blanks around the text can make it longer than 13 characters even though its
                    // trimmed form passed the label test; it is then left uncut.
                    if (doceOTrece) { T(5, 10); C(0, 4); }
                    // A label that carries an amount counts as a single piece, so the quantity is
                    // 1, or -1 for a negative label.
                    Cantidad = signo; if (signo < 0) Precio = -Precio;
                } else if (formato == "0CCCCCPPPPPP") {
                    P(5, 10); C(0, 4); Cantidad *= signo;
                } else if (formato == "0CCCCCTTTTT") {
                    if (doceOTrece) { T(6, 10); C(1, 5); }
                    Cantidad = signo; if (signo < 0) Precio = -Precio;
                } else if (formato == "CCCCCTTTTTT") {
                    // The amount sits differently by length: positions 6 to 11 of a 12-character
                    // label, 8 to 12 of a 13-character one.
                    if (largo == 12) T(5, 10);
                    else if (largo == 13) T(6, 10);
                    if (doceOTrece) C(0, 4);
                    Cantidad = signo; if (signo < 0) Precio = -Precio;
                } else if (formato == "CCCC0TTTTTT") {
                    C(0, 3); Cantidad = signo;
                } else if (formato == "CCCCCCTTTTT") {
                    Cantidad = signo; T(6, 10); C(0, 5);
                } else if (formato == "CCCCC0PPPPP") {
                    C(0, 3);
                } else if (formato == "CCCCC0QQQQQ") {
                    C(0, 4);
                } else if (formato == "CCCCCCPPPPP") {
                    P(6, 10); C(0, 5); Cantidad *= signo;
                } else if (formato == "CCCCCTTTTT") {
                    Cantidad = signo; T(6, 10); C(1, 5);
                } else if (formato == "CCCCTTTTT") {
                    Cantidad = signo; T(6, 10); C(2, 5);
                } else if (formato == "CCCCCCQQQQQ") {
                    Q(6, 10);
                    // Going through a number drops the leading zeros: "000123" is searched as
                    // "123".
                    Codigo = QString::number(qint64(Digitos(Tramo(Codigo, s, s + 5))) * signo);
                } else if (formato == "00CCCCPPPPP") {
                    P(6, 10); C(2, 5); Cantidad *= signo;
                } else if (formato == "00CCCCQQQQQ") {
                    Q(6, 10); C(2, 5); Cantidad *= signo;
                } else if (formato == "0CCCCCPPPPP") {
                    P(6, 10); C(1, 5); Cantidad *= signo;
                } else if (formato == "0CCCCCQQQQQ") {
                    Q(6, 10); C(1, 5); Cantidad *= signo;
                } else if (formato == "7CCCPPPPPP") {
                    P(6, 10); C(1, 3); Cantidad *= signo;
                } else if (formato == "CCCCCPPPPPP") {
                    P(6, 10); C(1, 5); Cantidad *= signo;
                }
            }
            // Main chain.
            const struct { const char* columna; const char* unidad; } cadena[] = {
                {BuscarTalCual ? "CODIGOBARRA" : "IDARTICULO", ""}, {"CODIGOBARRA", ""},
                {"CODIGOBARRADUN", "UD_TTE"}, {"CODIGOBARRA1", "UMCB1"}, {"CODIGOBARRA2", "UMCB2"},
                {"CODIGOBARRA3", "UMCB3"}, {"CODIGOBARRA4", "UMCB4"}, {"IDARTICULO", ""},
            };
            // The order is the priority when several articles share a code. With BuscarTalCual the
            // barcode leads and the article's code comes last; otherwise the article's code leads.
            // An empty unit keeps the article's own.
            for (const auto& paso : cadena) {
                const bool barra = QString(paso.columna).startsWith("CODIGOBARRA");
                // Barcodes are compared padded and as typed, article codes in their padded form
                // only.
                if (barra ? b.PorBarra(paso.columna, Codigo, paso.unidad) : b.Por(paso.columna, codigo25(), paso.unidad)) {
                    hallado = true;
                    Codigo = RsArticulo->Texto("IDARTICULO");
                    break;
                }
            }
            // A supplier's code.
            if (!hallado && !CuentaProveedor.trimmed().isEmpty()) {
                bool porLista = false;
                if (!ListaProveedor.trimmed().isEmpty()) {
                    if (b.Abrir("SELECT IDARTICULO, IDARTICULOPROVEEDOR, IDUNIDAD AS UDBASE FROM V_MA_PRECIOS "
                                "WHERE IDARTICULOPROVEEDOR = ? AND IDLISTA = ? AND TIPOLISTA = 'C'",
                                {codigo25(), Utilidades::FormatoCodigo(ListaProveedor.trimmed(), 4)})) {
                        Codigo = RsArticulo->Texto("IDARTICULO");
                        // The price-list row holds just three columns, so the full article row is
                        // read again by its code and takes its place in the recordset.
                        b.Por("IDARTICULO", codigo25());
                        porLista = true;
                    }
                }
                if (!porLista)
                    b.Por("CODIGOARTPROVEEDOR", codigo25(), QString(), "CUENTAPROVEEDOR = ?", {CuentaProveedor.trimmed()});
                // Whether the supplier's code was found is read from the recordset of the last
                // look-up, which serves both the list route and the direct one.
                if (RsArticulo && !RsArticulo->Fin()) {
                    hallado = true;
                    Codigo = RsArticulo->Texto("IDARTICULO");
                } else if (Codigo.contains('.')) {
                    // Last attempt, for codes with a point: the same column compared with the
                    // trimmed text instead of the padded one.
                    hallado = b.Por("CODIGOARTPROVEEDOR", Codigo.trimmed(), QString(), "CUENTAPROVEEDOR = ?",
                                    {CuentaProveedor.trimmed()});
                }
            }
        }
    } catch (const Abandono&) {
        return false;
    }

    // Completion.
    if (RsArticulo && !RsArticulo->Fin()) Descripcion = RsArticulo->Texto("DESCRIPCION");
    // Voucher types exempt from the business-unit control.
    static const QStringList sinControl{"FP", "NCFP", "NP"};
    if (p.programaVentas && sesion.razonSocialPorUneg && hallado && !sinControl.contains(TipoComprobante.trimmed().toUpper()) &&
        RsArticulo && RsArticulo->Texto("IDTIPO") != gSesion().unidadNegocio) {
        // Mode 0 warns and rejects the article. Mode 1 accepts it without a message and answers 2,
        // which tells the caller that the units differ. Other values let it through unchanged.
        if (ModoAvisoUnidad == 0) {
            MsgBox("Este articulo pertenece a una unidad de negocio distinta a la seleccionada", Estilo::SoloAceptar);
            hallado = false;
        } else if (ModoAvisoUnidad == 1) {
            ModoAvisoUnidad = 2;
        }
    }
    // For an article whose base unit is not the kilo unit, the digits of a weight layout are
    // pieces: "000003" was read as 0.003 and goes back to 3. The first Q layout counts as one
    // piece instead.
    if (candidato && sesion.unidadKG.trimmed() != UdBase.trimmed()) {
        if (formato == "0CCCCCPPPPPP") Cantidad *= 1000;
        else if (formato == "0CCCCCQQQQQ") Cantidad = signo;
        else if (formato == "0CCCCCPPPPP") Cantidad = Cantidad * 1000 * signo;
    }
    return hallado;
}
