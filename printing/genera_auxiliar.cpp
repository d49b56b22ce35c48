/*
 * Fills the work table AUX_MV_CPTE, and a picture row in AUX_MV_CPTEQR, with what the printed
 * layouts read. GeneraAuxiliarComprobantes runs a fresh Generador for each attempt; it reads the
 * settings, selects the vouchers, clears the key's earlier rows unless told to add to them, and
 * writes section after section inside one transaction. The sections work on the current voucher
 * through shared fields (identifier parts, filter and bound values), set before the first of them
 * runs. PosicionLogo and AgregaIva hold two decisions apart from the fill: where the logo goes and
 * whether a line's price gets VAT added.
 */
#include "genera_auxiliar.h"

#include "carpetas.h"
#include "conexiondatos.h"
#include "cotizaciones.h"
#include "configuracion.h"
#include "dialogos.h"
#include "fechas_operativas.h"
#include "formatos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "sesion.h"
#include "util_general.h"
#include "utilidades.h"
#include "valor_guardado.h"
#include "texto_cortado.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Impresion {

namespace {

using Campos = QList<QPair<QString, QVariant>>;

// Takes "SI" in any case but with no blanks around it; EsSiRecortado also accepts " si ". The
// settings of the fill use this one, the logo settings the other.
bool EsSi(const QString& v) { return v.compare("SI", Qt::CaseInsensitive) == 0; }
bool EsSiRecortado(const QString& v) { return v.trimmed().compare("SI", Qt::CaseInsensitive) == 0; }

// A stored number as plain text: "2", "0.5", "10.5" (no trailing zeros), so
// both engines write the same text.
QString Plano(const Moneda& m) {
    QString t = m.Texto(4);
    // Only zeros after a point go: 10.5000 becomes 10.5 and 2.0000 becomes 2, while a 100 without
    // a point would otherwise lose its own zeros. The regional comma is put in afterwards, because
    // the trimming looks for the point.
    if (t.contains('.')) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    if (SeparadorDecimal() == ",") t.replace('.', ',');
    return t;
}

// A stored number: NULL or blank prints nothing; what is no number is
// named (ValorIlegible, the fill's box), never printed as 0.
QString Plano(const QVariant& v, const QString& columna) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.toString().trimmed().isEmpty()) return QString();
    return Plano(ImporteGuardado(v, columna));
}

// A money amount as the voucher prints it: the configured decimals, no grouping.
QString Fmt(const Moneda& m) { return FmtMoneda(m.TextoSql(), -1, false); }
QString Fmt(const QVariant& v, const QString& columna) { return Fmt(ImporteGuardado(v, columna)); }

// An amount as a text in the regional form ("1234,50" or "1234.50").
QString TextoRegional(const Moneda& m) {
    // Two decimals, which suits amounts; rates go through TextoRegionalSinRedondeo, which keeps up
    // to four.
    QString t = m.Texto(2);
    if (SeparadorDecimal() == ",") t.replace('.', ',');
    return t;
}

// Looks for the opening mark anywhere in the text, not just at its start, so RTF after leading
// text counts too.
bool ContieneRtf(const QString& t) {
    return t.contains("{\\rtf1\\ansi", Qt::CaseInsensitive) || t.contains("{\\rtf1\\fbidis", Qt::CaseInsensitive);
}

// Installation pictures: the data folder, then the program folder, names in any case.
QString BuscarImagen(const QString& nombre) {
    // The first match ends the search, so a picture in the data folder wins over one of the same
    // name in the program folder. With none, the result is empty.
    for (const QString& carpeta : {Carpetas::Datos(), Carpetas::Programa()}) {
        QDir d(carpeta);
        for (const QString& f : d.entryList(QDir::Files))
            if (f.compare(nombre, Qt::CaseInsensitive) == 0) return d.filePath(f);
    }
    return QString();
}

// One selected row of V_MV_CPTE, copied out so that the recordset is finished before the writing
// begins.
struct Cpte {
    qint64 id = 0;
    QString tc, idComprobante, complemento, documentoTipo, documentoNumero, condicionIva, unegocio, moneda;
    QVariant comprobanteOrigen;
    QString tcOrigen;
    QDate fecha;
    Moneda importe;
    Moneda cotizacion; // the rate the voucher was made at; 0 when it stores none
    int codCpteAfip = 0;
};

// One run of the fill, good for a single Ejecutar: the fields carry the settings, the current
// voucher and the collected warnings. It keeps references to the connection and the request, which
// must outlive it.
class Generador {
public:
    Generador(ConexionDatos& c, const PedidoAuxiliar& p) : c_(c), p_(p) {}

    ResultadoAuxiliar Ejecutar() {
        ResultadoAuxiliar r;
        try {
            // A missing date is stored before the transaction opens, so a later failure doesn't
            // take it back.
            if (QString(Cfg("cfgFechaInicioeFacARCA")).trimmed().isEmpty())
                GrabaDfg("cfgFechaInicioeFacARCA", "01/12/2024", QString(), false, "DATOS");
            inicioArca_ = ast::LeerFechaConfigurada("cfgFechaInicioeFacARCA", "01/12/2024", &textoArca_);
            // Everything written from here on stands or falls together: an exception leaves this
            // block without Confirmar, and the catch reports the last step named with Paso.
            Transaccion t(c_);
            Paso("Preparacion");
            entregadoMostrador_ = EsSi(Cfg("entregado_mostrador"));
            noMostrarImportesEnOT_ = EsSi(Cfg("NoMostrarImportesEnOT"));
            robaIvaProforma_ = EsSi(Cfg("RobaIvaProforma"));
            ignoraCerosOC_ = EsSi(Cfg("IgnoraImportesCeroEnOC"));
            posicionLogo_ = PosicionLogo(c_, p_.tc, p_.listaIds);
            tc_ = Utilidades::FormatoCodigo(p_.tc, 4).trimmed();
            Paso("Seleccion de comprobantes");
            const QList<Cpte> cptes = Seleccion();
            Paso("Borrado de filas anteriores");
            BorraFilasInstanciasMuertas(c_, p_.clave);
            // An accumulating request keeps the key's rows, so those of several calls stand
            // together.
            if (!p_.acumular) c_.Ejecutar("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?", {Clave()});
            for (const Cpte& cp : cptes) Comprobante(cp);
            t.Confirmar();
            r.comprobantes = int(cptes.size());
            r.avisos = avisos_;
        } catch (const std::exception& e) {
            // The full error stays in error_ for the message box of GeneraAuxiliarComprobantes;
            // the result carries just its description and step.
            error_ = ErrorDeExcepcion(e);
            r.ok = false;
            r.paso = paso_;
            r.error = error_.descripcion;
        }
        r.tc = tc_;
        return r;
    }

    const ErrorApp& Error() const { return error_; }

private:
    QString Clave() const { return p_.clave.Texto(); }
    void Paso(const QString& nombre) { paso_ = nombre; }

    // Three ways to ask, tried in order: a list of voucher numbers, a list of ids, then a range.
    // Each builds a condition and its values side by side, so the order of the question marks must
    // match the order of the list; that is why the type is put in front when TC = ? comes first.
    QList<Cpte> Seleccion() {
        QString donde;
        QVariantList valores;
        if (!p_.listaComprobantes.isEmpty()) {
            QStringList marcas;
            for (const QString& id : p_.listaComprobantes) {
                marcas << "?";
                valores << id.trimmed();
            }
            donde = "TC = ? AND IDCOMPROBANTE IN (" + marcas.join(", ") + ")";
            valores.prepend(tc_);
        } else if (!p_.listaIds.isEmpty()) {
            QStringList marcas;
            for (qint64 id : p_.listaIds) {
                marcas << "?";
                valores << id;
            }
            donde = "ID IN (" + marcas.join(", ") + ")";
            if (tc_.compare("Todo", Qt::CaseInsensitive) == 0) {
                tc_ = c_.Escalar("SELECT TC FROM V_MV_CPTE WHERE ID = ?", {p_.listaIds.first()}).toString().trimmed();
            } else {
                donde = "TC = ? AND " + donde;
                valores.prepend(tc_);
            }
        } else {
            // The range compares identifiers as text, which follows number order only while
            // branch, number and letter have fixed widths.
            const QString desde = (p_.sucursalDesde + p_.numeroDesde + p_.letraDesde).trimmed();
            const QString hasta = (p_.sucursalHasta + p_.numeroHasta + p_.letraHasta).trimmed();
            const int compDesde = p_.complementoDesde.trimmed().toInt();
            // The complement is compared as a number, so 10 comes after 9, and a NULL counts as 0.
            // Its bounds apply to each voucher on its own, not just to those at the ends of the
            // range.
            donde = "TC = ? AND IDCOMPROBANTE >= ? AND CAST(COALESCE(IDCOMPLEMENTO, '0') AS INTEGER) >= ?";
            valores << tc_ << desde << compDesde;
            // Given only a start, it is also the end, so the range is that one voucher; this is
            // how a request from PedidoDeComprobante works. With neither end no upper bound is
            // added.
            if (!desde.isEmpty() || !hasta.isEmpty()) {
                donde += " AND IDCOMPROBANTE <= ? AND CAST(COALESCE(IDCOMPLEMENTO, '0') AS INTEGER) <= ?";
                valores << (hasta.isEmpty() ? desde : hasta)
                        << (hasta.isEmpty() ? compDesde : p_.complementoHasta.trimmed().toInt());
            }
        }
        QList<Cpte> r;
        for (auto rs = c_.AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE " + donde + " ORDER BY ID", valores);
             !rs->Fin(); rs->Siguiente()) {
            Cpte cp;
            cp.id = rs->Entero("ID");
            cp.tc = rs->Texto("TC").trimmed();
            cp.idComprobante = rs->Texto("IDCOMPROBANTE").trimmed();
            cp.complemento = rs->Texto("IDCOMPLEMENTO").trimmed();
            // The same "0" that filtro_ gives a NULL complement, so the later queries find this
            // voucher's rows.
            if (cp.complemento.isEmpty()) cp.complemento = "0";
            cp.fecha = rs->Fecha("FECHA");
            cp.importe = rs->Importe("IMPORTE");
            cp.documentoTipo = rs->Texto("DOCUMENTOTIPO");
            cp.documentoNumero = rs->Texto("DOCUMENTONUMERO");
            cp.condicionIva = rs->Texto("CONDICIONIVA").trimmed();
            cp.unegocio = rs->Texto("UNEGOCIO").trimmed();
            cp.moneda = rs->Texto("MONEDA").trimmed();
            cp.cotizacion = rs->Importe("COTIZACION");
            cp.codCpteAfip = int(rs->Entero("CODCPTEAFIP"));
            cp.comprobanteOrigen = rs->Valor("COMPROBANTEORIGEN");
            cp.tcOrigen = rs->Texto("TCORIGEN");
            r << cp;
        }
        return r;
    }

    // ---- one voucher -------------------------------------------------

    void Comprobante(const Cpte& cp) {
        // Points into the list held by Ejecutar and is valid only until the end of this method;
        // the section methods read it without a check.
        cp_ = &cp;
        // Fixed cuts of 4, 8 and 1 characters: "000100001234B" gives "0001", "00001234" and "B".
        sucursal_ = cp.idComprobante.mid(0, 4);
        numero_ = cp.idComprobante.mid(4, 8);
        letra_ = cp.idComprobante.mid(12, 1);
        // Shared by the section queries, which append their own " AND" and add their values after
        // these three.
        filtro_ = " WHERE TC = ? AND IDCOMPROBANTE = ? AND COALESCE(IDCOMPLEMENTO, '0') = ?";
        filtroValores_ = {tc_, cp.idComprobante, cp.complemento};
        // A request for one task writes its lines, the pictures and the amount in words, but no
        // heading, items, other concepts or footer.
        const bool todo = p_.idTarea.isEmpty();

        Paso("Datos electronicos");
        // Of every type: the layouts print any voucher with a CAE as
        // authorised, so each of them is asked for its QR (a ticket-invoice too).
        cae_ = c_.Escalar("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?",
                          {tc_, cp.idComprobante})
                   .toString()
                   .trimmed();
        static const QList<int> fce{201, 202, 203, 206, 207, 208, 211, 212, 213};
        esFce_ = fce.contains(cp.codCpteAfip);
        Paso("Importe en letras");
        ImporteEnLetrasCpte();

        if (todo) Encabezado();
        ImagenesQr();
        Tareas();
        if (todo) Insumos();
        if (tc_.compare("RM", Qt::CaseInsensitive) == 0 && EsSi(Cfg("RETAIL"))) InsumosNotaPedido();
        if (todo) OtrosConceptos();
        if (todo) PieDePagina();
        // Must stay last: it updates the rows inserted above and would miss any added after it.
        Actualizaciones(todo);
        cp_ = nullptr;
    }

    // The five fields every row of AUX_MV_CPTE starts with. The identifier is joined again from
    // its parts, and Actualizaciones searches by the whole one, so the two agree only for
    // identifiers of up to 13 characters.
    Campos Clave5(const QString& tipo) const {
        return {{"USUARIO", Clave()},
                {"TC", tc_},
                {"IDCOMPROBANTE", sucursal_ + numero_ + letra_},
                {"IDCOMPLEMENTO", cp_->complemento},
                {"TIPO", tipo}};
    }

    // Column names go into the statement as they are and come from constants in this code; the
    // values are bound. A column must appear once in the list.
    void Insertar(const Campos& campos) {
        QStringList nombres, marcas;
        QVariantList valores;
        for (const auto& [n, v] : campos) {
            nombres << n;
            marcas << "?";
            valores << v;
        }
        c_.Ejecutar("INSERT INTO AUX_MV_CPTE (" + nombres.join(", ") + ") VALUES (" + marcas.join(", ") + ")",
                    valores);
    }

    // An invalid result means no such observation; a stored but empty one comes back valid, and
    // callers tell them apart with isValid().
    QVariant PrimeraObservacion(const QString& tipo) {
        auto rs = c_.AbrirRecordset("SELECT OBSERVACION FROM V_MV_CPTE_OBSERV" + filtro_ +
                                        " AND UPPER(TIPO_OBS) = ? ORDER BY ID",
                                    filtroValores_ + QVariantList{tipo});
        if (rs->Vacio()) return QVariant();
        return rs->Texto("OBSERVACION");
    }

    // Writes a band of filasTitulo rows with the title on the middle one: for 3 rows the types are
    // "3", "M", "3". The test stands at the end of the loop, so a request for 0 still gets one
    // row, with the title.
    void TituloSeccion(const QString& titulo) {
        const int medio = p_.filasTitulo / 2;
        int k = 0;
        do {
            Campos campos = Clave5(k == medio ? "M" : "3");
            if (k == medio) campos << qMakePair(QString("SECCION"), QVariant(titulo));
            Insertar(campos);
            ++k;
        } while (k < p_.filasTitulo);
    }

    void ImporteEnLetrasCpte() {
        QString palabra = "Pesos";
        // Codes above 1 take their word from the currency table; 1 or less keeps "Pesos". A
        // currency without description leaves the word empty.
        if (Utilidades::TextoAMoneda(cp_->moneda) > Moneda::DesdeEntero(1)) {
            const QString d = c_.BuscarValor("TA_MONEDAS", Utilidades::FormatoCodigo(cp_->moneda, 4), "DESCRIPCION",
                                             "CODIGO")
                                  .toString()
                                  .trimmed();
            palabra = d;
        }
        letras_ = ImporteEnLetras(TextoImporteEnLetras(cp_->importe), 0, palabra, "Centavos");
    }

    // Section 1: the header row.
    void Encabezado() {
        Paso("Encabezado");
        // The row goes in with or without a heading text; lacking one it holds a point, and
        // Actualizaciones later puts the same on the other rows.
        const QVariant obs = PrimeraObservacion("EN");
        Insertar(Clave5("") << qMakePair(QString("ENCABEZADO"), obs.isValid() ? obs : QVariant(".")));
    }

    // Section 2: QR code, the authority's picture and the company logo.
    void ImagenesQr() {
        // Collects the voucher's data, gathers reasons not to print a code, and writes one row
        // whatever the outcome: any reason leaves the QR empty, and without QR the authority's
        // picture is empty too, while the logo doesn't depend on either.
        Paso("Imagenes QR");
        // The QR picture is asked for every voucher; the drawing answers none
        // for a voucher without authorisation code.
        DatosQr d;
        d.fecha = cp_->fecha;
        d.cuit = Utilidades::QuitarCaracteres(Cfg("CUIT"), "-", " ", "/");
        d.puntoVenta = sucursal_.toInt();
        // The code the voucher was authorised with, else its type's and letter's.
        d.tipoCpte = cp_->codCpteAfip > 0 ? cp_->codCpteAfip : CodigoTipoCpteAfip(tc_, letra_, esFce_);
        d.numero = numero_.toLongLong();
        d.importe = FormateaNumeroFijo(TextoRegional(cp_->importe), 13, 2);
        // An empty or "0" currency counts as "1", for which the fields moneda and cotizacion of
        // the request stay as DatosQr sets them.
        const QString moneda = cp_->moneda.isEmpty() || cp_->moneda == "0" ? QString("1") : cp_->moneda;
        const QString comprobante = QString("%1 %2-%3 %4").arg(tc_, sucursal_, numero_, letra_);
        // What the authority would read wrong: each is told, and the page
        // carries no QR rather than one that names another voucher.
        QStringList faltas;
        // Without a CAE there is nothing to warn about, since no code would be drawn anyway.
        if (!cae_.isEmpty()) {
            if (d.tipoCpte <= 0)
                faltas << QString::fromUtf8("AFIP no tiene código de comprobante para %1: se imprime sin el código "
                                            "QR de AFIP y sin su CAE.")
                              .arg(comprobante);
            // Drops all but digits and then the zeros, so a CUIT left as "00-00000000-0" counts as
            // not entered.
            if (QString(d.cuit).remove(QRegularExpression("[^0-9]")).remove('0').isEmpty())
                faltas << QString::fromUtf8("No está cargada la CUIT de la empresa (clave CUIT de la configuración): "
                                            "el comprobante %1 se imprime sin el código QR de AFIP. Cárguela y "
                                            "vuelva a imprimirlo.")
                              .arg(comprobante);
        }
        if (moneda != "1") {
            // The authority's code of the voucher's own currency, found by its description.
            d.moneda = CodigoMonedaAfip(c_, moneda);
            if (d.moneda.isEmpty() && !cae_.isEmpty()) {
                const QString descripcion =
                    c_.BuscarValor("TA_MONEDAS", Utilidades::FormatoCodigo(moneda, 4), "DESCRIPCION", "CODIGO")
                        .toString()
                        .trimmed();
                faltas << QString::fromUtf8("La moneda %1 (%2) del comprobante %3 no tiene código de moneda de AFIP "
                                            "conocido: se imprime sin el código QR de AFIP. Corrija su descripción "
                                            "en la tabla de monedas y vuelva a imprimirlo.")
                              .arg(moneda, descripcion.isEmpty() ? QString::fromUtf8("sin descripción") : descripcion,
                                   comprobante);
            }
            // The authority checks the QR against the voucher it authorised:
            // a voucher that stores its rate carries that one, else the rate
            // in force on its day. Never 1: without a rate there is no QR.
            if (cp_->cotizacion > Moneda()) {
                // Plano keeps up to four decimals and the regional separator, so a stored
                // 1050.2575 isn't cut to two as an amount is.
                d.cotizacion = FormateaNumeroFijo(Plano(cp_->cotizacion), 13, 6);
            } else {
                const QVariant cotiz = CotizacionVigente(moneda);
                if (cotiz.isValid()) d.cotizacion = FormateaNumeroFijo(TextoRegionalSinRedondeo(cotiz), 13, 6);
                else if (!cae_.isEmpty())
                    faltas << QString::fromUtf8("No hay cotización de la moneda %1 al %2 ni antes para el comprobante "
                                                "%3: se imprime sin el código QR de AFIP. Cargue la cotización y "
                                                "vuelva a imprimirlo.")
                                  .arg(moneda, cp_->fecha.toString("dd/MM/yyyy"), comprobante);
            }
        }
        d.tipoDocRec = CodigoTipoDocAfip(c_, cp_->documentoTipo);
        d.nroDocRec = Utilidades::QuitarCaracteres(cp_->documentoNumero, "-", " ", "/");
        d.tipoCodAut = "A";
        d.codAut = cae_;
        QByteArray qr;
        // One box per voucher, however many reasons.
        if (!faltas.isEmpty()) avisos_ << faltas.join("\n");
        else qr = GenerarImagenQr(d);
        QByteArray afip, logo;
        if (!qr.isEmpty()) {
            // The warning about a wrong date is the same text for each voucher, so the contains()
            // test tells it once per fill.
            const QDate& desde = inicioArca_;
            // Told after the fill, when no lock is held.
            if (!desde.isValid() && !avisos_.contains(AvisoArca())) avisos_ << AvisoArca();
            // The starting day itself already takes the ARCA picture; an invalid date on either
            // side falls back to AFIP.
            const bool arca = desde.isValid() && cp_->fecha.isValid() && desde <= cp_->fecha;
            afip = LeerArchivo(BuscarImagen(arca ? "ARCA.PNG" : "AFIP.PNG"));
        }
        // A copy, because a logo that can't be opened turns it to "NO" for this row while
        // posicionLogo_ serves the whole fill.
        QString posicion = posicionLogo_;
        // The configured folder ends with its separator; without the key the
        // program folder's " logo.jpg".
        const QString rutaLogo = RutaCompleta(Cfg("RutaImagenes") + "logo.jpg");
        if (!PuedeAbrirArchivo(rutaLogo)) posicion = "NO";
        if (posicion != "NO") logo = LeerArchivo(rutaLogo);
        // This key's row only: another station's row of the same voucher is
        // its print in progress, and its layout reads it by its own key.
        c_.Ejecutar("DELETE FROM AUX_MV_CPTEQR WHERE TC = ? AND IDCOMPROBANTE = ? AND USUARIO = ?",
                    {tc_, cp_->idComprobante, Clave()});
        c_.Ejecutar("INSERT INTO AUX_MV_CPTEQR (USUARIO, TC, IDCOMPROBANTE, MUESTRA_LOGO, QR_AFIP, IMG_AFIP, "
                    "LOGO_EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {Clave(), tc_, cp_->idComprobante, posicion, QVariant(qr.isEmpty() ? QByteArray("") : qr),
                     // No picture: both fields empty; a missing image file leaves its field unset.
                     qr.isEmpty() ? QVariant(QByteArray(""))
                     : afip.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(afip),
                     logo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(logo)});
    }

    QString AvisoArca() const {
        return QString::fromUtf8("La fecha desde la que se imprime la imagen de ARCA (cfgFechaInicioeFacARCA) "
                                 "\"%1\" no es una fecha: se imprime la de AFIP. Corríjala en la configuración.")
            .arg(textoArca_);
    }

    // The rate of a currency in force on the voucher's day: the day's last
    // row that holds one, else the last such row before it. A row that
    // carries other currencies only hides nothing; a currency the table has
    // no column for has none (invalid).
    QVariant CotizacionVigente(const QString& moneda) {
        // Just codes 1 to 5 are looked up, and each is the number ending a column name: code 2
        // reads MONEDA2.
        bool numero = false;
        const int codigo = moneda.toInt(&numero);
        if (!numero || codigo < 1 || codigo > 5 || !cp_->fecha.isValid()) return {};
        const QString columna = QString::number(codigo);
        bool hayColumna = false;
        // The column is checked in the table's own list first, because a query naming a missing
        // one would fail instead of finding no rate.
        for (const InfoColumna& col : c_.Columnas("TA_COTIZACION"))
            if (col.nombre.compare("MONEDA" + columna, Qt::CaseInsensitive) == 0) hayColumna = true;
        if (!hayColumna) return {};
        const QDateTime dia = cp_->fecha.startOfDay();
        // The second search is reached only when the first finds no row, and starts from midnight
        // of the voucher's day to look at earlier ones.
        auto rs = ast::LeerFilaCotizacion(c_, dia, ast::FilaCotizacion::UltimaDelDia, columna);
        if (rs->Fin()) rs = ast::LeerFilaCotizacion(c_, dia, ast::FilaCotizacion::AnteriorAlMomento, columna);
        if (rs->Fin()) return {};
        const QVariant v = ast::ColumnaCotizacion(*rs, columna);
        // A zero rate counts as none, so the caller gets an invalid value and treats it as a
        // missing rate.
        if (v.isNull() || !(Moneda::DesdeTextoOCero(v.toString().trimmed()) > Moneda())) return {};
        return v;
    }

    static QString TextoRegionalSinRedondeo(const QVariant& v) {
        // The column name is only a label, for the message when the stored value is no number.
        QString t = Plano(v, "MONEDA de TA_COTIZACION");
        if (SeparadorDecimal() == ",") t.replace('.', ',');
        return t;
    }

    QString Horas(const QVariant& minutos) {
        // Blanks instead of nothing, so the column of an OT keeps a text of six characters when
        // the setting hides its hours.
        if (tc_.compare("OT", Qt::CaseInsensitive) == 0 && noMostrarImportesEnOT_) return QString(6, ' ');
        int h = 0, m = 0;
        return MinutosAHora(Moneda::DesdeVariant(minutos).ADouble(), h, m, false);
    }

    QString TituloTareas() const {
        return Utilidades::EstaEnLista(tc_.toUpper(), {"PR", "OT"}) ? "Detalles de Tareas a Realizar"
                                                                    : "Detalles de Tareas Realizadas";
    }

    // Section 3: task lines (or the diary of one task).
    void Tareas() {
        Paso("Tareas");
        const QString tarea = p_.idTarea;
        QVariantList valores = filtroValores_;
        QString sql = "SELECT * FROM V_MV_CPTETAREAS" + filtro_;
        if (!tarea.isEmpty()) {
            sql += " AND IDTAREA = ?";
            valores << tarea;
        }
        struct Linea {
            QString id, desc, adicional;
            QVariant horas, valor, total, valorSinIva;
        };
        // Read whole before writing, so that the title goes in only when there are lines to follow
        // it.
        QList<Linea> lineas;
        for (auto rs = c_.AbrirRecordset(sql + " ORDER BY ID", valores); !rs->Fin(); rs->Siguiente())
            lineas << Linea{rs->Texto("IDTAREA").trimmed(), rs->Texto("DESCRIPCION").trimmed(),
                            rs->Texto("DESCRIPCIONADICIONAL"), rs->Valor("HORAS"), rs->Valor("VALORHORA"),
                            rs->Valor("TOTAL"), rs->Valor("VALORHORA_S_IVA")};
        if (!lineas.isEmpty()) {
            TituloSeccion(TituloTareas());
            // The rate and total as stored, with VAT, whatever the letter:
            // layouts outside the program read them so. An A voucher's
            // layout prints the net rate of COLUMNA7 and the total in its ratio.
            for (const Linea& l : lineas) {
                Insertar(Clave5("TA") << qMakePair(QString("COLUMNA1"), QVariant(l.id))
                                      << qMakePair(QString("COLUMNA2"), QVariant(l.desc))
                                      << qMakePair(QString("COLUMNA3"), QVariant(" "))
                                      << qMakePair(QString("COLUMNA4"), QVariant(Horas(l.horas)))
                                      << qMakePair(QString("COLUMNA5"), QVariant(Fmt(l.valor, "VALORHORA de V_MV_CPTETAREAS")))
                                      << qMakePair(QString("COLUMNA6"), QVariant(Fmt(l.total, "TOTAL de V_MV_CPTETAREAS")))
                                      << qMakePair(QString("COLUMNA7"), QVariant(Fmt(l.valorSinIva, "VALORHORA_S_IVA de V_MV_CPTETAREAS"))));
                // Extra text is written only when it is RTF, as a second row with the same task
                // id, zeros in the amount columns and the text in COLUMNA2. The copy is needed
                // because ConvierteAcentos changes its argument.
                if (ContieneRtf(l.adicional.trimmed())) {
                    QString rtf = l.adicional;
                    ConvierteAcentos(rtf);
                    Insertar(Clave5("TA") << qMakePair(QString("COLUMNA1"), QVariant(l.id))
                                          << qMakePair(QString("COLUMNA2"), QVariant(rtf))
                                          << qMakePair(QString("COLUMNA3"), QVariant(""))
                                          << qMakePair(QString("COLUMNA4"), QVariant("0"))
                                          << qMakePair(QString("COLUMNA5"), QVariant("0"))
                                          << qMakePair(QString("COLUMNA6"), QVariant("0"))
                                          << qMakePair(QString("COLUMNA7"), QVariant("0")));
                }
            }
            return;
        }
        // For the whole voucher, no task lines means no section; only a one-task request falls
        // back to the diary.
        if (tarea.isEmpty()) return;
        // One task without task lines: its diary entries.
        TituloSeccion(TituloTareas());
        for (auto rs = c_.AbrirRecordset("SELECT * FROM V_MV_DIARIOS" + filtro_ + " AND IDTAREA = ? ORDER BY ID",
                                         filtroValores_ + QVariantList{tarea});
             !rs->Fin(); rs->Siguiente()) {
            const QString obs = rs->Texto("OBSERVACIONES");
            const QString desc = rs->Texto("DESCRIPCION").trimmed();
            // The observation is tested after cleaning, so one with nothing left in it prints the
            // description alone; otherwise the stored text goes in uncleaned.
            const QString texto = Utilidades::LimpiarTexto(obs.trimmed()).isEmpty()
                                      ? desc
                                      : "{\\rtf1\\ansi " + desc + "\r\n " + obs;
            Insertar(Clave5("TA") << qMakePair(QString("COLUMNA1"), QVariant(rs->Texto("IDTAREA").trimmed()))
                                  << qMakePair(QString("COLUMNA2"), QVariant(texto))
                                  << qMakePair(QString("COLUMNA3"), QVariant(" "))
                                  << qMakePair(QString("COLUMNA4"), QVariant(Horas(rs->Valor("MINUTOS"))))
                                  << qMakePair(QString("COLUMNA5"), QVariant("0"))
                                  << qMakePair(QString("COLUMNA6"), QVariant("0"))
                                  << qMakePair(QString("COLUMNA7"), QVariant("0")));
        }
    }

    // Dispatch data of a batch text.
    struct Despacho {
        // Tells a batch without dispatch from one whose dispatch has both texts empty.
        bool hay = false;
        QString controladoPor, descripcion;
    };
    // The whole text is matched against NROLOTE, blanks at the ends aside, and of several
    // dispatches the one with the lowest ID counts.
    Despacho BuscarDespacho(const QString& lote) {
        Despacho d;
        auto rs = c_.AbrirRecordset("SELECT CONTROLADOPOR, DESCRIPCION FROM STK_DESPACHOS WHERE TRIM(NROLOTE) = ? "
                                    "ORDER BY ID",
                                    {lote.trimmed()});
        if (rs->Vacio()) return d;
        d.hay = true;
        d.controladoPor = rs->Texto("CONTROLADOPOR").trimmed();
        d.descripcion = rs->Texto("DESCRIPCION").trimmed();
        return d;
    }

    // Section 4: item lines with their batches.
    void Insumos() {
        Paso("Renglones");
        struct Linea {
            QVariantMap v;
        };
        QList<QVariantMap> lineas;
        for (auto rs = c_.AbrirRecordset("SELECT * FROM V_MV_CPTEINSUMOS" + filtro_ + " ORDER BY ID", filtroValores_);
             !rs->Fin(); rs->Siguiente()) {
            QVariantMap m;
            // Names are stored in upper case because the map is case-sensitive and the lookups
            // below use upper-case names; a name it lacks yields an invalid value, not an error.
            for (int i = 0; i < rs->CantidadCampos(); ++i) m.insert(rs->Campo(i).nombre.toUpper(), rs->Valor(i));
            lineas << m;
        }
        QString resumenLotes;
        if (!lineas.isEmpty())
            TituloSeccion(Utilidades::EstaEnLista(tc_.toUpper(), {"PR", "OT"}) ? "Insumos - Materiales a Utilizar - Productos"
                                                                              : "Insumos - Materiales Utilizados - Productos");
        const bool maderera = gSesion().maderera;
        int renglon = 0;
        for (const QVariantMap& l : lineas) {
            ++renglon;
            // Renamed for each line, so a failure message says which one stopped the fill,
            // counting from 1.
            Paso(QString("Renglon %1").arg(renglon));
            auto T = [&](const char* campo) { return Utilidades::ValorNoNulo(l.value(campo)); };
            const QString articulo = T("IDARTICULO").trimmed();
            QString desc = T("DESCRIPCION").trimmed();
            const Moneda entregado = ImporteGuardado(l.value("ENTREGADOMOSTRADOR"), "ENTREGADOMOSTRADOR de V_MV_CPTEINSUMOS");
            if (entregadoMostrador_ && entregado > Moneda()) desc += " *** ENTREGADO : " + Plano(l.value("ENTREGADOMOSTRADOR"), "ENTREGADOMOSTRADOR de V_MV_CPTEINSUMOS") + " ***";
            desc = Utilidades::QuitarCaracteres(desc, "'");

            // Built from the line's own TC and identifier, but the VAT condition comes from the
            // voucher.
            RenglonIva ri{T("TC").trimmed(), T("IDCOMPROBANTE").trimmed(), cp_->condicionIva,
                          ImporteGuardado(l.value("IMPORTE"), "IMPORTE de V_MV_CPTEINSUMOS"),
                          ImporteGuardado(l.value("IMPORTE_S_IVA"), "IMPORTE_S_IVA de V_MV_CPTEINSUMOS"),
                          ImporteGuardado(l.value("ALICIVA"), "ALICIVA de V_MV_CPTEINSUMOS")};
            const bool iva = AgregaIva(ri, robaIvaProforma_);
            const Moneda total = ImporteGuardado(l.value("TOTAL"), "TOTAL de V_MV_CPTEINSUMOS");
            const Moneda cien = Moneda::DesdeEntero(100);
            Moneda precio = ri.importe, totalLinea = total;
            if (iva) {
                // The rate is a percentage and is multiplied before dividing, so the division's
                // rounding comes last: 100 at 21 gives 100 + 2100 / 100 = 121. The line total gets
                // its own addition rather than price times quantity, so it follows the stored
                // total.
                precio = ri.importe + ri.importe.Multiplicar(ri.alicuota, Redondeo::MitadPar).Dividir(cien, Redondeo::MitadPar);
                totalLinea = total + total.Multiplicar(ri.alicuota, Redondeo::MitadPar).Dividir(cien, Redondeo::MitadPar);
            }

            // Batches.
            const QString nroLote = T("NRO_LOTE"), nroSerie = T("NRO_SERIE");
            // Two texts part ways here: listaLotes is what the voucher's batch summary collects
            // and is brought to 50 characters when longer, while descripcionLote keeps the full
            // text to look up the dispatch and then grows with its data.
            QString listaLotes = Cuenta_Series_Lotes(nroLote, nroSerie);
            QString descripcionLote = listaLotes;
            if (tc_.compare("NC", Qt::CaseInsensitive) == 0)
                listaLotes = Utilidades::QuitarCaracteres(nroLote, "|", QString(QChar(255)));
            if (listaLotes.trimmed().size() > 50) listaLotes = Utilidades::AjustarAncho(listaLotes.trimmed(), 50);
            if (!descripcionLote.trimmed().isEmpty()) {
                const Despacho d = BuscarDespacho(descripcionLote);
                if (d.hay) {
                    descripcionLote = descripcionLote.trimmed();
                    // With both parts, batch "L1" becomes "L1 /C1/Orig.D1"; an empty part is left
                    // out together with its mark.
                    if (!d.controladoPor.isEmpty()) descripcionLote += " /" + d.controladoPor;
                    if (!d.descripcion.isEmpty()) descripcionLote += "/Orig." + d.descripcion;
                    descripcionLote = Utilidades::LimpiarTextoImpreso(descripcionLote);
                }
            } else {
                descripcionLote = nroLote;
            }
            // Lines without batch add only a blank, which the trim after the loop removes if
            // nothing else was collected.
            resumenLotes += " " + listaLotes.trimmed();

            // COLUMNA5 and COLUMNA6 carry price and total after the VAT decision, COLUMNA7 the net
            // price as stored. The numbers go in as finished text, except CANTIDAD_ORIGEN, which
            // is stored as an amount.
            Campos campos = Clave5("IN");
            campos << qMakePair(QString("COLUMNA1"), QVariant(articulo))
                   << qMakePair(QString("COLUMNA2"), QVariant(desc))
                   << qMakePair(QString("COLUMNA3"), QVariant(T("IDUNIDAD")))
                   << qMakePair(QString("COLUMNA4"), QVariant(Plano(l.value("CANTIDAD"), "CANTIDAD de V_MV_CPTEINSUMOS")))
                   << qMakePair(QString("COLUMNA5"), QVariant(Fmt(precio)))
                   << qMakePair(QString("COLUMNA6"), QVariant(Fmt(totalLinea)))
                   << qMakePair(QString("COLUMNA7"), QVariant(Fmt(ri.importeSinIva)))
                   << qMakePair(QString("COLUMNA8"), QVariant(Utilidades::AjustarAncho(descripcionLote.trimmed(), 50)))
                   << qMakePair(QString("COLUMNA9"), QVariant(Utilidades::LimpiarTextoImpreso(Utilidades::QuitarCaracteres(nroSerie, "|"))))
                   << qMakePair(QString("COLUMNA10"), QVariant(Plano(l.value("PORCDTO"), "PORCDTO de V_MV_CPTEINSUMOS")))
                   << qMakePair(QString("COLUMNA11"), QVariant(Plano(l.value("IMPUESTOS"), "IMPUESTOS de V_MV_CPTEINSUMOS")))
                   << qMakePair(QString("COLUMNA12"), QVariant(Plano(Utilidades::TextoAMoneda(T("CONTROLADOPOR")))))
                   << qMakePair(QString("COLUMNA13"), QVariant(Plano(l.value("CANTIDADUD"), "CANTIDADUD de V_MV_CPTEINSUMOS")))
                   << qMakePair(QString("COLUMNA14"), QVariant(T("IDUNIDADBASE")))
                   << qMakePair(QString("COLUMNA15"), QVariant(Plano(l.value("EQUIV_UDBASE"), "EQUIV_UDBASE de V_MV_CPTEINSUMOS")))
                   << qMakePair(QString("CANTIDAD_ORIGEN"), QVariant::fromValue(Moneda::DesdeVariant(l.value("CANTIDAD_ORIGEN"))))
                   << qMakePair(QString("IDARTICULO"), QVariant(articulo));
            // COLUMNA16 and COLUMNA17 change meaning with the session's maderera flag: UD_PR and
            // IMPORTE_UD when set, otherwise the description brought to 50 characters and the VAT
            // rate, with the supplier's article code in PIEDEPAGINA. Whoever reads these columns
            // must know which case applies.
            if (maderera) {
                campos << qMakePair(QString("COLUMNA16"), QVariant(T("UD_PR")))
                       << qMakePair(QString("COLUMNA17"), QVariant(Plano(l.value("IMPORTE_UD"), "IMPORTE_UD de V_MV_CPTEINSUMOS")));
            } else {
                const QString proveedor =
                    articulo.isEmpty() ? QString()
                                       : c_.Escalar("SELECT CODIGOARTPROVEEDOR FROM V_MA_ARTICULOS WHERE IDARTICULO = ?",
                                                    {l.value("IDARTICULO")})
                                             .toString()
                                             .trimmed();
                campos << qMakePair(QString("COLUMNA17"), QVariant(Plano(l.value("ALICIVA"), "ALICIVA de V_MV_CPTEINSUMOS")))
                       << qMakePair(QString("COLUMNA16"), QVariant(Utilidades::AjustarAncho(desc.trimmed(), 50)))
                       << qMakePair(QString("PIEDEPAGINA"), QVariant(proveedor));
            }
            Insertar(campos);

            // The dispatch row of a dispatched batch, once per text.
            if (descripcionLote.trimmed() == "|") descripcionLote.clear();
            if (!descripcionLote.trimmed().isEmpty()) {
                const Despacho d = BuscarDespacho(descripcionLote);
                if (d.hay) {
                    const QString texto =
                        Utilidades::LimpiarTextoImpreso(descripcionLote + " - " + d.controladoPor + " Orig." + d.descripcion);
                    // The count goes by key, voucher and complement, so another voucher with the
                    // same text still gets its own row.
                    const int hay = c_.Escalar("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = ? AND TC = ? AND "
                                               "IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? AND TIPO = 'XX' AND SECCION = ?",
                                               {Clave(), tc_, cp_->idComprobante, cp_->complemento, texto})
                                        .toInt();
                    if (hay == 0) Insertar(Clave5("XX") << qMakePair(QString("SECCION"), QVariant(texto)));
                }
            }
        }
        resumenLotes = resumenLotes.trimmed();
        if (!resumenLotes.isEmpty()) {
            Paso("Resumen de lotes");
            Insertar(Clave5("ZZ") << qMakePair(QString("SECCION"), QVariant(resumenLotes)));
        }
    }

    // Section 5: the still pending lines of the order note a delivery note comes from.
    void InsumosNotaPedido() {
        Paso("Insumos de la nota de pedido");
        // Only a delivery note that names an order note as its origin goes on; the type may be in
        // any case.
        if (cp_->comprobanteOrigen.isNull() || cp_->tcOrigen.compare("NP", Qt::CaseInsensitive) != 0) return;
        QList<QVariantMap> lineas;
        for (auto rs = c_.AbrirRecordset("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE = ? ORDER BY ID",
                                         {cp_->comprobanteOrigen});
             !rs->Fin(); rs->Siguiente()) {
            QVariantMap m;
            for (int i = 0; i < rs->CantidadCampos(); ++i) m.insert(rs->Campo(i).nombre.toUpper(), rs->Valor(i));
            lineas << m;
        }
        if (lineas.isEmpty()) return;
        TituloSeccion("Insumos - Materiales Utilizados - Productos (Sin Preparación)");
        for (const QVariantMap& l : lineas) {
            auto T = [&](const char* campo) { return Utilidades::ValorNoNulo(l.value(campo)); };
            // The view is asked per article, not per line, so two lines of the same article are
            // both kept or both left out.
            const int pendiente = c_.Escalar("SELECT COUNT(*) FROM VT_V_MV_INSUMOS_NPPENDIENTE WHERE TC = 'NP' AND "
                                             "IDCOMPROBANTE = ? AND IDARTICULO = ?",
                                             {l.value("IDCOMPROBANTE"), l.value("IDARTICULO")})
                                      .toInt();
            if (pendiente == 0) continue;
            const QString articulo = T("IDARTICULO").trimmed();
            // The quantity is fixed at "0" and the ordered one goes to CANTIDAD_ORIGEN, in keeping
            // with a title that calls these lines unprepared. Prices are copied as stored, without
            // the VAT step of Insumos.
            Insertar(Clave5("IN") << qMakePair(QString("COLUMNA1"), QVariant(articulo))
                                  << qMakePair(QString("COLUMNA2"), QVariant(Utilidades::QuitarCaracteres(T("DESCRIPCION").trimmed(), "'")))
                                  << qMakePair(QString("COLUMNA3"), QVariant(T("IDUNIDAD")))
                                  << qMakePair(QString("COLUMNA4"), QVariant("0"))
                                  << qMakePair(QString("COLUMNA5"), QVariant(Fmt(l.value("IMPORTE"), "IMPORTE de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("COLUMNA6"), QVariant(Fmt(l.value("TOTAL"), "TOTAL de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("COLUMNA7"), QVariant(Fmt(l.value("IMPORTE_S_IVA"), "IMPORTE_S_IVA de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("COLUMNA8"), QVariant(Utilidades::LimpiarTextoImpreso(Utilidades::QuitarCaracteres(T("NRO_LOTE"), "|")).trimmed()))
                                  << qMakePair(QString("COLUMNA9"), QVariant(Utilidades::LimpiarTextoImpreso(Utilidades::QuitarCaracteres(T("NRO_SERIE"), "|"))))
                                  << qMakePair(QString("COLUMNA10"), QVariant(Plano(l.value("PORCDTO"), "PORCDTO de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("COLUMNA11"), QVariant(Plano(l.value("IMPUESTOS"), "IMPUESTOS de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("COLUMNA12"), QVariant(Plano(Utilidades::TextoAMoneda(T("CONTROLADOPOR")))))
                                  << qMakePair(QString("COLUMNA13"), QVariant(Plano(l.value("CANTIDADUD"), "CANTIDADUD de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("COLUMNA14"), QVariant(T("IDUNIDADBASE")))
                                  << qMakePair(QString("COLUMNA15"), QVariant(Plano(l.value("EQUIV_UDBASE"), "EQUIV_UDBASE de V_MV_CPTEINSUMOS")))
                                  << qMakePair(QString("CANTIDAD_ORIGEN"), QVariant::fromValue(Moneda::DesdeVariant(l.value("CANTIDAD"))))
                                  << qMakePair(QString("IDARTICULO"), QVariant(articulo)));
        }
    }

    QVariant ImporteOC(const QVariant& v, const QString& columna) {
        const Moneda m = ImporteGuardado(v, columna);
        // A zero turns blank only when the setting asks for it; otherwise it prints in the usual
        // form.
        if (ignoraCerosOC_ && m.EsCero()) return QString();
        return Fmt(m);
    }

    // Section 6: other concepts.
    void OtrosConceptos() {
        Paso("Otros conceptos");
        struct Obs {
            QString texto, id;
            QVariant importe, sinIva, fechaVj, nroViaje;
        };
        QList<Obs> lista;
        for (auto rs = c_.AbrirRecordset("SELECT * FROM V_MV_CPTE_OBSERV" + filtro_ + " AND UPPER(TIPO_OBS) = 'OC' ORDER BY ID",
                                         filtroValores_);
             !rs->Fin(); rs->Siguiente())
            lista << Obs{Utilidades::QuitarCaracteres(rs->Texto("OBSERVACION").trimmed(), "'"), rs->Texto("IDCOMPROBANTE").trimmed(), rs->Valor("IMPORTE"),
                         rs->Valor("IMPORTE_S_IVA"), rs->Valor("FECHAVJ"), rs->Valor("NROVIAJE")};
        if (lista.isEmpty()) return;
        TituloSeccion("Otros Conceptos - Observaciones - Comentarios");
        for (const Obs& o : lista) {
            // The identifier's last letter picks the amount of COLUMNA6: net for an A voucher, the
            // stored IMPORTE for others. The second argument follows the same choice so that an
            // error names the column really read.
            const bool letraA = o.id.endsWith('A', Qt::CaseInsensitive);
            const QDate fecha = FechaDeVariant(o.fechaVj);
            Insertar(Clave5("OC") << qMakePair(QString("COLUMNA1"), QVariant(""))
                                  << qMakePair(QString("COLUMNA2"), QVariant(o.texto))
                                  << qMakePair(QString("COLUMNA3"), QVariant(""))
                                  << qMakePair(QString("COLUMNA4"), QVariant(""))
                                  << qMakePair(QString("COLUMNA5"), QVariant(""))
                                  << qMakePair(QString("COLUMNA6"), ImporteOC(letraA ? o.sinIva : o.importe, letraA ? "IMPORTE_S_IVA de V_MV_CPTE_OBSERV" : "IMPORTE de V_MV_CPTE_OBSERV"))
                                  << qMakePair(QString("COLUMNA7"), ImporteOC(o.sinIva, "IMPORTE_S_IVA de V_MV_CPTE_OBSERV"))
                                  << qMakePair(QString("COLUMNA8"), QVariant(""))
                                  << qMakePair(QString("COLUMNA12"), QVariant(fecha.isValid() ? fecha.toString("dd/MM/yyyy") : QString()))
                                  << qMakePair(QString("COLUMNA13"), QVariant(Utilidades::ValorNoNulo(o.nroViaje))));
        }
    }

    // Section 7: the first footer observation.
    void PieDePagina() {
        Paso("Pie de pagina");
        const QVariant obs = PrimeraObservacion("PP");
        // Unlike the heading, no observation means no row.
        if (!obs.isValid()) return;
        Insertar(Clave5("") << qMakePair(QString("PIEDEPAGINA"), obs));
    }

    // Sections 8 to 10: texts every row of the voucher repeats.
    void Actualizaciones(bool todo) {
        const QString donde = " WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?";
        // These follow the value of SET in the bound list, because its question mark comes first
        // in the statement.
        const QVariantList clave{Clave(), tc_, cp_->idComprobante, cp_->complemento};
        Paso("Importe en letras");
        c_.Ejecutar("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ?" + donde, QVariantList{" " + letras_} + clave);
        if (todo) {
            Paso("Texto de encabezado");
            // Repeats Encabezado's text on every row of the voucher written so far, so that a
            // layout finds it on whichever row it reads.
            const QVariant obs = PrimeraObservacion("EN");
            c_.Ejecutar("UPDATE AUX_MV_CPTE SET ENCABEZADO = ?" + donde,
                        QVariantList{obs.isValid() ? obs : QVariant(".")} + clave);
        }
        if (!cp_->unegocio.isEmpty()) {
            Paso("Forma de pago");
            // The key ends in the voucher's unegocio: "3" reads FormaDePago_UN_3. An empty setting
            // leaves the column alone.
            const QString forma = CortarTexto(CfgAux("FormaDePago_UN_" + cp_->unegocio).trimmed(), 250);
            if (!forma.isEmpty()) c_.Ejecutar("UPDATE AUX_MV_CPTE SET FORMADEPAGO = ?" + donde, QVariantList{forma} + clave);
        }
    }

    ConexionDatos& c_;
    const PedidoAuxiliar& p_;
    QString paso_, tc_, posicionLogo_;
    ErrorApp error_;
    bool entregadoMostrador_ = false, noMostrarImportesEnOT_ = false, robaIvaProforma_ = false, ignoraCerosOC_ = false;
    const Cpte* cp_ = nullptr;
    QString sucursal_, numero_, letra_, filtro_, cae_, letras_;
    QVariantList filtroValores_;
    bool esFce_ = false;
    QDate inicioArca_;       // the ARCA picture's first day, read before the fill
    QString textoArca_;
    QStringList avisos_;     // told once the fill has committed
};

} // namespace

// Only the start of the range is filled in; Seleccion takes it for the end too, so exactly this
// voucher with complement 0 is asked for.
PedidoAuxiliar PedidoDeComprobante(const QString& tc, const QString& idComprobante) {
    PedidoAuxiliar p;
    p.tc = tc;
    p.sucursalDesde = idComprobante.mid(0, 4);
    p.numeroDesde = idComprobante.mid(4, 8);
    p.letraDesde = idComprobante.mid(12, 1);
    p.complementoDesde = "0";
    return p;
}

ResultadoAuxiliar GeneraAuxiliarComprobantes(ConexionDatos& c, const PedidoAuxiliar& pedido) {
    // A failed fill keeps nothing (one transaction), so Retry runs it again
    // whole; any other answer leaves, and the caller prints nothing.
    for (;;) {
        // Made anew for each attempt, so warnings and the error of a failed one don't carry over.
        Generador g(c, pedido);
        ResultadoAuxiliar r = g.Ejecutar();
        if (r.ok) {
            // Before the voucher prints, and with no lock held.
            for (const QString& aviso : r.avisos) MsgBox(aviso, Estilo::Exclamacion | Estilo::SoloAceptar, "Aviso al Operador");
            return r;
        }
        ErrorApp e = g.Error();
        if (e.numero == 0) e.numero = ErrorNativo::Otro; // always shown
        e.descripcion = "No se prepararon los datos de impresion de " + pedido.tc.trimmed() + " (" + r.paso +
                        "): " + e.descripcion;
        // Tells the caller that the operator has already seen the failure.
        r.avisado = true;
        r.respuesta = MuestraError(e, Estilo::AbortarReintentarIgnorar + Estilo::Critico, "GeneraAuxiliarComprobantes");
        if (r.respuesta != Respuesta::Reintentar) return r;
    }
}

// Answers "NO", "IZ" or "CE". The type picks the setting that allows a logo; once that says yes,
// FORMULARIOS_LOGO_IZQUIERDA gives "IZ" when it is on and "CE" otherwise.
QString PosicionLogo(ConexionDatos& c, const QString& tcDado, const QList<qint64>& listaIds) {
    const QString tc = tcDado.trimmed().toUpper();
    QString clave;
    auto claveDeTipo = [](const QString& t) -> QString {
        if (Utilidades::EstaEnLista(t, {"FC", "NC", "ND", "FCE"})) return "PrintLogo_FC_NC_ND";
        if (Utilidades::EstaEnLista(t, {"FP", "NCFP"})) return "PrintLogo_Proforma";
        return QString();
    };
    // Here the first id's type decides. A type outside the two groups leaves the key empty and so
    // gives "NO"; a type named in the request falls back to PrintLogo_Otros instead.
    if (tc == "TODO") {
        if (!listaIds.isEmpty()) {
            const QVariant t = c.Escalar("SELECT TC FROM V_MV_CPTE WHERE ID = ?", {listaIds.first()});
            if (t.isValid()) clave = claveDeTipo(t.toString().trimmed().toUpper());
        }
    } else {
        clave = claveDeTipo(tc);
        if (clave.isEmpty()) clave = "PrintLogo_Otros";
    }
    if (clave.isEmpty() || !EsSiRecortado(Cfg(clave))) return "NO";
    return EsSiRecortado(Cfg("FORMULARIOS_LOGO_IZQUIERDA")) ? "IZ" : "CE";
}

// Two separate ways to a yes, both needing conIva. The first takes the setting, an FP or NCFP and
// condition "1"; if it fails, an FC or NC whose identifier ends in B qualifies on its own.
bool AgregaIva(const RenglonIva& r, bool robaIvaProforma) {
    const QString tc = r.tc.trimmed().toUpper();
    // Equal amounts mean that the price carries no VAT yet: 100 and 100 at 21 qualify, 121 and 100
    // do not, nor does a rate of 0.
    const bool conIva = r.importe == r.importeSinIva && r.alicuota > Moneda();
    bool agrega = robaIvaProforma;
    if (agrega) agrega = tc == "FP" || tc == "NCFP";
    if (agrega) agrega = r.condicionIva.trimmed() == "1";
    if (agrega) agrega = conIva;
    if (!agrega) agrega = r.idComprobante.trimmed().endsWith('B', Qt::CaseInsensitive) && (tc == "FC" || tc == "NC") && conIva;
    return agrega;
}

} // namespace Impresion
