#include "control_liquidacion.h"

#include "formatos.h"
#include "informe_cierre.h"
#include "recordset.h"
#include "utilidades.h"
#include "valor_guardado.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace reports {

QString CeldaNumero(Moneda m, int decimales) {
    return Utilidades::AlinearDerecha(FmtMoneda(m.TextoSql(), decimales, true), 12);
}

namespace {

CeldaLista Texto(const QString& t) { return CeldaLista{t, std::nullopt, false}; }
CeldaLista Numero(Moneda m, int decimales = 0) { return CeldaLista{CeldaNumero(m, decimales), std::nullopt, false}; }

// Columns, joins and article of a voucher line; the filter follows.
const char* kLineas =
    " FROM V_MV_CPTE a"
    " INNER JOIN V_MV_CPTEINSUMOS c ON a.TC = c.TC AND a.IDCOMPROBANTE = c.IDCOMPROBANTE"
    " INNER JOIN V_MA_ARTICULOS d ON c.IDARTICULO = d.IDARTICULO"
    " LEFT OUTER JOIN V_TA_TIPOARTICULO e ON d.IDTIPO = e.IDTIPO";

// Seven sums of the summary, in the order of cells 3 to 9.
struct Sumas {
    Moneda blRm, kgRm, bl, devuelto, kg, difBl, difKg;
    void Sumar(const Sumas& o) {
        blRm += o.blRm; kgRm += o.kgRm; bl += o.bl; devuelto += o.devuelto; kg += o.kg;
        difBl += o.difBl; difKg += o.difKg;
    }
};

void Signo(CeldaLista& c, Moneda valor) { c.color = valor < Moneda() ? kRojoTexto : kAzulTexto; }

QVector<CeldaLista> FilaTotales(const QString& c0, const QString& c2, const Sumas& s) {
    QVector<CeldaLista> f{Texto(c0), Texto({}), Texto(c2), Numero(s.blRm), Numero(s.kgRm), Numero(s.bl),
                          Numero(s.devuelto), Numero(s.kg), Numero(s.difBl), Numero(s.difKg), Texto({})};
    f[3].color = f[4].color = kAzulTexto;
    Signo(f[8], s.difBl);
    Signo(f[9], s.difKg);
    for (int i = 1; i <= 8; ++i) f[i].negrita = true;
    return f;
}

QString Clave(const QStringList& partes) { return partes.join(QChar(0x1F)); }

// "CANT_BL de V_MV_CPTEINSUMOS del comprobante RM 0001-00000005 X": the
// column and the voucher it was read from.
QString ColumnaDeComprobante(const QString& columna, const QString& tc, const QString& id) {
    const QString t = id.trimmed();
    return columna + " del comprobante " + tc.trimmed() + " " +
           (t.size() == 13 ? t.left(4) + "-" + t.mid(4, 8) + " " + t.mid(12) : t);
}

// A line's quantity or amount as the route load reads it: NULL is none
// (a sum leaves it out); a blank or a text that is no number is named with
// its voucher, never counted as 0.
Moneda Leido(const Recordset& rs, const QString& campo, const QString& tabla, const QString& tc, const QString& id) {
    const QVariant v = rs.Valor(campo);
    const QString columna = ColumnaDeComprobante(campo + " de " + tabla, tc, id);
    if (!v.isNull() && v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        throw ValorIlegible(columna, "'" + v.toString() + "'", QString::fromUtf8("no es un número"));
    try {
        return ImporteGuardado(v, columna);
    } catch (const ValorIlegible& e) {
        // A text as the route load names it, quoted.
        throw ValorIlegible(columna, v.typeId() == QMetaType::QString ? "'" + v.toString() + "'" : e.valor(), e.motivo());
    }
}

// What turns a voucher's amounts into pesos: 1 for pesos (MONEDA '   1',
// blank or NULL), else its own COTIZACION, the rate its entry was written
// at. A foreign voucher without a rate is named, never shown unconverted.
Moneda CotizacionDe(const Recordset& rs, const QString& tc, const QString& id) {
    const QString moneda = rs.Texto("MONEDA").trimmed();
    if (moneda.isEmpty() || moneda == "1") return Moneda::DesdeEntero(1);
    const QVariant v = rs.Valor("COTIZACION");
    const QString columna = ColumnaDeComprobante("COTIZACION de V_MV_CPTE", tc, id);
    const Moneda cotizacion = Leido(rs, "COTIZACION", "V_MV_CPTE", tc, id);
    if (v.isNull() || !(cotizacion > Moneda()))
        throw ValorIlegible(columna, v.isNull() ? QString("NULL") : v.toString(),
                            QString::fromUtf8("no es la cotización de la moneda %1 del comprobante").arg(moneda));
    return cotizacion;
}

} // namespace

ControlLiquidacion::Filtro ControlLiquidacion::ArmarFiltro() const {
    Filtro f;
    const QString v = vendedor.trimmed();
    const QString d = fecha.trimmed();
    QDate dia;
    if (!d.isEmpty()) dia = LeerFechaInforme(d);
    if (!v.isEmpty()) { f.sql += " AND a.IDVENDEDOR = ?"; f.valores << Utilidades::FormatoCodigo(v, 4); }
    if (dia.isValid()) { f.sql += " AND a.FECHA = ?"; f.valores << dia; }
    return f;
}

QVector<ColumnaLista> ControlLiquidacion::ColumnasResumen() {
    return {{"id Rubro", 700, true},    {"Tipo", 2000},             {"Descripcion", 3500},
            {"Cant Bl Reparto", 1500},  {"Cant Kg Reparto", 1500},  {"Cant Bl Facturado", 1500},
            {"Cant Bl Deduelto", 1500}, {"Cant Kg Facturado", 1500}, {"Diferencia BL", 1500},
            {"Diferencia Kg", 1500},    {"Vendedor", 600, true}};
}

QVector<ColumnaLista> ControlLiquidacion::ColumnasDetalle(bool porCliente) {
    QVector<ColumnaLista> c = {{"Cuenta", 1000, true}, {"Nombre", 3000},         {"Tc", 600, true},
                               {"Comprobante", 1500, true}, {"Fecha", 1100},     {"Rubro", 500, true},
                               {"Articulo", 1000, true}, {"Descripcion", 2000},  {"Cant BL", 1500},
                               {"Cant Kg", 1500},        {"Importe", 1500},      {"Total", 1800}};
    if (!porCliente) c.append({"Vendedor", 600, true});
    return c;
}

void ControlLiquidacion::ExigirCantidadesLegibles(const Filtro& filtro) {
    // SQLite's SUM counts a quantity stored as text as 0 (PostgreSQL's
    // numeric columns hold none): each voucher's sums, with the mark of
    // such a quantity in their place, so that it is named with its voucher.
    if (c_.motor() != Motor::SQLite) return;
    const QString sql = "SELECT a.TC, a.IDCOMPROBANTE, " + c_.SqlSumaLegible("c.CANT_BL", "CANT_BL") + " AS CANT_BL, " +
                        c_.SqlSumaLegible("c.CANT_KG", "CANT_KG") + " AS CANT_KG, " +
                        c_.SqlSumaLegible("c.CANTIDAD", "CANTIDAD") + " AS CANTIDAD" + kLineas +
                        " WHERE (UPPER(a.TC) = 'RM' OR a.TC IN ('FC', 'FP', 'NC', 'NCFP'))" + filtro.sql +
                        " GROUP BY a.TC, a.IDCOMPROBANTE ORDER BY a.TC, a.IDCOMPROBANTE";
    auto rs = c_.AbrirRecordset(sql, filtro.valores);
    for (; !rs->Fin(); rs->Siguiente())
        for (const QString campo : {"CANT_BL", "CANT_KG", "CANTIDAD"})
            if (const QVariant v = rs->Valor(campo); v.typeId() == QMetaType::QString && v.toString().startsWith(campo + "|"))
                if (const auto e = MarcaIlegible(v))
                    throw ValorIlegible(ColumnaDeComprobante(campo + " de V_MV_CPTEINSUMOS", rs->Texto("TC"),
                                                             rs->Texto("IDCOMPROBANTE")),
                                        e->valor(), e->motivo());
}

ListaControl ControlLiquidacion::CargarResumen() {
    const Filtro filtro = ArmarFiltro();
    ListaControl l;
    l.columnas = ColumnasResumen();
    ExigirCantidadesLegibles(filtro);

    // Packages credit notes gave back, per salesman, category, type and
    // description: each credit note's article once, however many invoice
    // lines carry it. Packages come off packages: a line's CANTIDAD is in
    // the article's unit (kilograms, units), never a count of packages.
    QHash<QString, Moneda> devoluciones;
    {
        QVariantList v = filtro.valores;
        auto rs = c_.AbrirRecordset(QString("SELECT a.TC, a.IDCOMPROBANTE, c.IDARTICULO, COALESCE(d.IDRUBRO, '') AS IDRUBRO, "
                                            "COALESCE(e.DESCRIPCION, '') AS TIPO, COALESCE(d.DESCRIPCION, '') AS DESCRIPCION, "
                                            "COALESCE(a.IDVENDEDOR, '') AS IDVENDEDOR")
                                        + kLineas + " WHERE a.TC IN ('FC', 'FP')" + filtro.sql + " ORDER BY a.ID, c.ID",
                                    v);
        // A voucher is its type and number together: an invoice and a
        // proforma may share the number, and a credit note names its
        // voucher by both (TCORIGEN, COMPROBANTEORIGEN).
        struct Nota { QString tc, id; };
        QHash<QString, Nota> notaDe;     // invoice (type + id) -> its credit note (empty id: none)
        QSet<QString> tomadas;           // credit note + article already taken off
        for (; !rs->Fin(); rs->Siguiente()) {
            const QString tcFactura = rs->Texto("TC").trimmed();
            const QString factura = rs->Texto("IDCOMPROBANTE");
            const QString claveFactura = Clave({tcFactura, factura});
            if (!notaDe.contains(claveFactura)) {
                auto nc = c_.AbrirRecordset("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE COMPROBANTEORIGEN = ? "
                                            "AND TCORIGEN = ? AND TC IN ('NC', 'NCFP') ORDER BY ID",
                                            {factura, tcFactura});
                notaDe.insert(claveFactura, nc->Fin() ? Nota{}
                                                      : Nota{nc->Texto("TC").trimmed(), nc->Texto("IDCOMPROBANTE").trimmed()});
            }
            const Nota nota = notaDe.value(claveFactura);
            if (nota.id.isEmpty()) continue;
            const QString articulo = rs->Texto("IDARTICULO");
            if (tomadas.contains(Clave({nota.tc, nota.id, articulo}))) continue;
            tomadas.insert(Clave({nota.tc, nota.id, articulo}));
            auto ln = c_.AbrirRecordset("SELECT CANT_BL FROM V_MV_CPTEINSUMOS WHERE TC = ? AND IDCOMPROBANTE = ? "
                                        "AND IDARTICULO = ? ORDER BY ID",
                                        {nota.tc, nota.id, articulo});
            if (ln->Fin()) continue;
            devoluciones[Clave({rs->Texto("IDVENDEDOR"), rs->Texto("IDRUBRO"), rs->Texto("TIPO"),
                                rs->Texto("DESCRIPCION")})] += Leido(*ln, "CANT_BL", "V_MV_CPTEINSUMOS", nota.tc, nota.id);
        }
    }

    // Loaded and invoiced side by side: each half summed per category, type,
    // description and salesman, the halves joined by UNION (which can only
    // drop a row with no packages and no kilograms), then added up.
    const QString lineas = "SELECT COALESCE(d.IDRUBRO, '') AS IDRUBRO, COALESCE(e.DESCRIPCION, '') AS TIPO, "
                           "COALESCE(d.DESCRIPCION, '') AS DESCRIPCION, c.CANT_BL, c.CANT_KG, "
                           "COALESCE(a.IDVENDEDOR, '') AS IDVENDEDOR, c.CANTIDAD";
    const QString mitad = "SELECT IDRUBRO, TIPO, DESCRIPCION, %1, IDVENDEDOR, SUM(CANTIDAD) AS CANTIDAD FROM (" + lineas +
                          kLineas + " WHERE %2" + filtro.sql + ") %3 GROUP BY IDRUBRO, TIPO, DESCRIPCION, IDVENDEDOR";
    const QString sql =
        "SELECT IDVENDEDOR, IDRUBRO, TIPO, DESCRIPCION, SUM(CANT_BL_RM) AS CANT_BL_RM, SUM(CANT_KG_RM) AS CANT_KG_RM, "
        "SUM(CANT_BL) AS CANT_BL, SUM(CANT_KG) AS CANT_KG, SUM(CANTIDAD) AS CANTIDAD FROM (" +
        mitad.arg("SUM(CANT_BL) AS CANT_BL_RM, SUM(CANT_KG) AS CANT_KG_RM, 0 AS CANT_BL, 0 AS CANT_KG",
                  "UPPER(a.TC) = 'RM'", "A") +
        " UNION " +
        mitad.arg("0 AS CANT_BL_RM, 0 AS CANT_KG_RM, SUM(CANT_BL) AS CANT_BL, SUM(CANT_KG) AS CANT_KG",
                  "a.TC IN ('FC', 'FP')", "B") +
        ") C GROUP BY IDVENDEDOR, IDRUBRO, TIPO, DESCRIPCION ORDER BY IDVENDEDOR, IDRUBRO, TIPO, DESCRIPCION";
    QVariantList valores = filtro.valores;
    valores += filtro.valores;
    auto rs = c_.AbrirRecordset(sql, valores);
    if (rs->Fin()) return l;

    Sumas vendedorSumas, total;
    QString actual = "*";
    auto CerrarVendedor = [&] {
        l.filas.append(FilaTotales(actual, "TOTALES " + actual, vendedorSumas));
        total.Sumar(vendedorSumas);
        vendedorSumas = Sumas{};
    };
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString vend = rs->Texto("IDVENDEDOR");
        if (actual != "*" && vend.compare(actual, Qt::CaseInsensitive) != 0) CerrarVendedor();
        const Moneda blRm = rs->Importe("CANT_BL_RM"), kgRm = rs->Importe("CANT_KG_RM");
        Moneda bl = rs->Importe("CANT_BL");
        const Moneda kg = rs->Importe("CANT_KG");
        const bool devolucion = rs->Importe("CANTIDAD") < Moneda();
        const Moneda difBl = blRm - bl, difKg = kgRm - kg;
        vendedorSumas.blRm += blRm;
        vendedorSumas.kgRm += kgRm;
        vendedorSumas.kg += kg;
        vendedorSumas.difBl += difBl;
        vendedorSumas.difKg += difKg;
        // A return row counts nothing as invoiced; a credit note's return
        // comes off the invoiced packages of its row once, return row or not.
        Moneda devuelto;
        if (devolucion) {
            devuelto = bl;
            vendedorSumas.devuelto += bl;
        }
        const Moneda nc =
            devoluciones.value(Clave({vend, rs->Texto("IDRUBRO"), rs->Texto("TIPO"), rs->Texto("DESCRIPCION")}));
        const Moneda facturado = ((devolucion ? Moneda() : bl) - nc).Redondear(2, Redondeo::MitadPar);
        vendedorSumas.bl += facturado;
        QVector<CeldaLista> f{Texto(rs->Texto("IDRUBRO")), Texto(rs->Texto("TIPO")), Texto(rs->Texto("DESCRIPCION")),
                              Numero(blRm), Numero(kgRm), Numero(facturado), Numero(devuelto), Numero(kg),
                              Numero(difBl), Numero(difKg), Texto(vend)};
        f[3].color = f[4].color = kAzulTexto;
        Signo(f[8], difBl);
        Signo(f[9], difKg);
        f[8].negrita = f[9].negrita = true;
        l.filas.append(f);
        actual = vend;
    }
    CerrarVendedor();
    QVector<CeldaLista> t = FilaTotales("Total", "TOTALES ", total);
    l.filas.append(t);
    return l;
}

ListaControl ControlLiquidacion::CargarDetalle() { return Detalle(false); }
ListaControl ControlLiquidacion::CargarDetalleCliente() { return Detalle(true); }

ListaControl ControlLiquidacion::Detalle(bool porCliente) {
    const Filtro filtro = ArmarFiltro();
    ListaControl l;
    l.columnas = ColumnasDetalle(porCliente);
    const int nCeldas = l.columnas.size();

    const QString mitad = "SELECT a.CUENTA, a.NOMBRE, a.TC, a.IDCOMPROBANTE, a.FECHA, c.IDTIPO, c.IDARTICULO, "
                          "c.DESCRIPCION, c.CANT_BL, c.CANT_KG, d.IDRUBRO, d.IDFAMILIA, e.DESCRIPCION AS TIPO, "
                          "c.IMPORTE AS IMPORTE, a.IDVENDEDOR, c.ID AS LINEA, a.MONEDA, a.COTIZACION";
    const QString sql = "SELECT * FROM (" + mitad + kLineas + " WHERE UPPER(a.TC) = 'RM'" + filtro.sql + " UNION ALL " +
                        mitad + kLineas + " WHERE a.TC IN ('FC', 'FP')" + filtro.sql +
                        ") x ORDER BY IDVENDEDOR, TC, CUENTA, IDCOMPROBANTE, LINEA";
    QVariantList valores = filtro.valores;
    valores += filtro.valores;
    auto rs = c_.AbrirRecordset(sql, valores);
    if (rs->Fin()) return l;

    Moneda gBl, gKg, gTotal, tBl, tKg, tTotal;
    QString clave;
    bool remito = false;
    auto Subtotal = [&] {
        QVector<CeldaLista> f(nCeldas);
        f[1].texto = "Totales";
        f[8] = Numero(gBl);
        f[9] = Numero(gKg);
        f[11] = Numero(gTotal, 2);
        tBl += gBl; tKg += gKg; tTotal += gTotal;
        gBl = gKg = gTotal = Moneda();
        for (int i = 1; i <= 11; ++i) f[i].negrita = true;
        if (remito)
            for (int i = 1; i <= (porCliente ? 10 : 11); ++i) f[i].color = kAzulTexto;
        l.filas.append(f);
    };
    for (; !rs->Fin(); rs->Siguiente()) {
        const QString tc = rs->Texto("TC");
        const QString k = porCliente ? rs->Texto("CUENTA") : tc + rs->Texto("IDCOMPROBANTE");
        if (!clave.isEmpty() && k.compare(clave, Qt::CaseInsensitive) != 0) Subtotal();
        const QString id = rs->Texto("IDCOMPROBANTE");
        const Moneda bl = Leido(*rs, "CANT_BL", "V_MV_CPTEINSUMOS", tc, id),
                     kg = Leido(*rs, "CANT_KG", "V_MV_CPTEINSUMOS", tc, id);
        // A line's price is in its voucher's currency: in pesos, as its
        // entry is, so that subtotals and the total add one currency.
        const Moneda imp = Leido(*rs, "IMPORTE", "V_MV_CPTEINSUMOS", tc, id)
                               .Multiplicar(CotizacionDe(*rs, tc, id), Redondeo::MitadPar);
        const Moneda tot = imp.Multiplicar(kg, Redondeo::MitadPar);
        gBl += bl; gKg += kg; gTotal += tot;
        const QDate fecha = rs->Fecha("FECHA");
        QVector<CeldaLista> f{Texto(rs->Texto("CUENTA")), Texto(rs->Texto("NOMBRE")), Texto(tc),
                              Texto(rs->Texto("IDCOMPROBANTE")), Texto(fecha.isValid() ? fecha.toString("dd/MM/yyyy") : QString()),
                              Texto(rs->Texto("IDRUBRO")), Texto(rs->Texto("IDARTICULO")), Texto(rs->Texto("DESCRIPCION")),
                              Numero(bl), Numero(kg), Numero(imp, 2), Numero(tot, 2)};
        if (!porCliente) f.append(Texto(rs->Texto("IDVENDEDOR")));
        remito = tc.trimmed().compare("RM", Qt::CaseInsensitive) == 0;
        if (remito)
            for (int i = 1; i <= 11; ++i) f[i].color = kAzulTexto;
        l.filas.append(f);
        clave = k;
    }
    Subtotal();
    QVector<CeldaLista> t(nCeldas);
    t[0].texto = "tot";
    t[1].texto = "Totales";
    t[8] = Numero(tBl);
    t[9] = Numero(tKg);
    t[11] = Numero(tTotal, 0);
    for (int i = 1; i < nCeldas; ++i) t[i].negrita = true;
    l.filas.append(t);
    return l;
}

} // namespace reports
