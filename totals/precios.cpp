// The price-list engine: the unit price of one article for one voucher line.

#include "totales.h"

#include "articulos.h"
#include "cartel.h"
#include "conexiondatos.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "scripts_bd.h"
#include "sesion.h"
#include "utilidades.h"

#include <QDateTime>
#include <cmath>

using namespace Totales;

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

bool EsPrograma(const QStringList& nombres) {
    for (const QString& n : nombres)
        if (Igual(NombrePrograma(), n)) return true;
    return false;
}

// Tries the formats in order and takes the first that fits the whole text. A text without a colon
// may still be a plain day and gives its start; one with a colon that fitted no format gives an
// invalid moment, not midnight.
QDateTime MomentoDeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss", "yyyy-MM-dd HH:mm:ss",
                          "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime m = QDateTime::fromString(t, f);
        if (m.isValid()) return m;
    }
    const QDate d = DiaDeTexto(t);
    return d.isValid() && !t.contains(':') ? d.startOfDay() : QDateTime();
}

QString Texto(const Recordset& rs, const QString& campo) { return Utilidades::ValorNoNulo(rs.Valor(campo)); }
Moneda Importe(const Recordset& rs, const QString& campo) { return Utilidades::TextoAMoneda(Texto(rs, campo)); }
bool Logico(const Recordset& rs, const QString& campo) { return !rs.Valor(campo).isNull() && rs.Logico(campo); }
std::int64_t Entero(Moneda m) { return std::llrint(m.ADouble()); } // halves to even (default rounding mode)

// Class 0 maps to COSTO and class 3 to PRECIO3; the offer classes 9 and 10 map to PRECIO9 and
// PRECIO10.
QString ColumnaPrecio(short clase) { return clase == 0 ? QString("COSTO") : "PRECIO" + QString::number(clase); }

} // namespace

// Finds the article's row, in the master or in the price list, lets offers change the price class,
// then reads the price column that class names. The price is next converted to the voucher's
// currency and stripped of VAT where it has any; purchase discounts and surcharges, the general
// surcharge and the pack divisor follow in turn. ClasePR and fields of a are changed for the
// caller.
Moneda clsTotales::ImporteLista(const QString& idLista, short& ClasePR, const QString& CodArticulo,
                                ArgumentosLista& a) {
    const QString rutina = "ImporteLista";
    Moneda precio;
    double tasa = 0;
    bool exento = false, ofertaFechada = false;
    int divisor = 0;
    std::unique_ptr<Recordset> propio;
    // rs only points at a row: the caller's RsArt23 or the recordset owned by propio, which has to
    // live as long as rs is used.
    const Recordset* rs = nullptr;
    GrillaLineas* g = a.MsFlexGrid;
    const QString articulo = Utilidades::FormatoCodigo(CodArticulo.trimmed(), 25);
    bool salir = false;
    // Each step through the common handler: retry runs it again, ignore
    // goes on, anything else returns the price so far.
    auto paso = [&](const std::function<void()>& f) {
        if (salir) return false;
        if (EjecutarPaso(rutina, f) == Desenlace::Abandonado) salir = true;
        return !salir;
    };
    auto hayFila = [&] { return rs && !rs->Fin(); };

    paso([&] {
        // Written in the first format MomentoDeTexto tries, so the offer and discount dates below
        // can be compared with it.
        if (a.FechaCPte.isEmpty()) a.FechaCPte = FechaServidor().toString("dd/MM/yyyy HH:mm:ss");
    });
    if (CodArticulo.trimmed().isEmpty()) return Moneda();
    paso([&] {
        if (g) g->SetTextMatrix(g->Row, 90, QString());
    });
    a.CodArtPro.clear();
    if (a.TasaIVA != 0) tasa = a.TasaIVA;
    // Offers can set ClasePR to 9 or 10 further down, but the caller may pass only 0 to 8; the
    // variable has to be reset before it is used for another call.
    if (ClasePR < 0 || ClasePR > 8) {
        MsgBox(QString::fromUtf8("La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 para el costo"),
               Estilo::Critico, "Error de Carga!!!");
        return Moneda();
    }
    const bool porLista = !idLista.isEmpty();
    if (!porLista) {
        paso([&] {
            if (a.RsArt23) {
                rs = a.RsArt23;
            } else {
                // The master row by any code the article search accepts (barcodes,
                // DUN ...), not only by its key.
                QString codigo = CodArticulo.trimmed(), descripcion, udBase, lote;
                bool talCual = false;
                double cantidad = 0;
                Moneda precioEtiqueta;
                int aviso = 0;
                ExisteArticulo(codigo, propio, true, talCual, descripcion, QString(), udBase, QString(), cantidad,
                               precioEtiqueta, lote, QString(), aviso);
                rs = propio.get();
            }
        });
        // The master offer, read only when the row exists.
        paso([&] {
            if (!hayFila() || EsPrograma(ProgramasMaestroArticulos()) || mClasePrecioOferta == 0) return;
            if (mClasePrecioOferta < 0 || mClasePrecioOferta > 10) return;
            const QVariant v = rs->Valor(ColumnaPrecio(mClasePrecioOferta));
            // The offer replaces the class only when its own column holds a price above zero;
            // otherwise the requested class stands.
            if (!v.isNull() && Utilidades::TextoAMoneda(Utilidades::ValorNoNulo(v)) > Moneda()) {
                ClasePR = mClasePrecioOferta;
                if (g) g->SetTextMatrix(g->Row, 90, "Precio Oferta");
            }
        });
    } else {
        paso([&] {
            propio = c_.AbrirRecordset("SELECT * FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ? AND IDLISTA = ? "
                                       "AND TIPOLISTA = ?",
                                       {articulo, Utilidades::FormatoCodigo(idLista, 4), a.TipoLista});
            rs = propio.get();
        });
        // The row's columns are read only once the row is known to exist.
        paso([&] {
            if (hayFila()) a.CodArtPro = Texto(*rs, "IDARTICULOPROVEEDOR");
        });
        paso([&] {
            // An offer needs a start; its end is optional, and a null one leaves it open. Both
            // limits are inclusive. A voucher date that cannot be read gives no offer.
            if (!hayFila() || rs->Valor("FHOFERTADESDE").isNull()) return;
            const QDateTime fecha = MomentoDeTexto(a.FechaCPte);
            if (!fecha.isValid()) return;
            const QDateTime desde = rs->FechaHora("FHOFERTADESDE");
            const bool sinFin = rs->Valor("FHOFERTAHASTA").isNull();
            if (fecha >= desde && (sinFin || fecha <= rs->FechaHora("FHOFERTAHASTA"))) {
                ClasePR = mClasePrecioOferta;
                ofertaFechada = true;
            }
        });
        paso([&] {
            if (g && hayFila() && !ofertaFechada) {
                g->SetTextMatrix(g->Row, 104, Texto(*rs, "CANTIDADOF2"));
                g->SetTextMatrix(g->Row, 105, Texto(*rs, "CANTIDADOF3"));
            }
        });
        paso([&] {
            if (!hayFila() || a.CantidadOferta <= 0) return;
            const Moneda q1 = Importe(*rs, "CANTIDADOF2"), q2 = Importe(*rs, "CANTIDADOF3");
            const Moneda cantidad = ADinero(a.CantidadOferta);
            if (mOfertaCantidadPrecioUnitario) {
                // The second test overrides the first: with tiers at 10 and 50, quantity 60 sets
                // class 9 and then 10, and quantity 20 stays at 9.
                if (q1 > Moneda() && q1 <= cantidad) ClasePR = 9;
                if (q2 > Moneda() && q2 <= cantidad) ClasePR = 10;
            } else if (mOfertaPorDescuento) {
                if (!g) return;
                // Here PRECIO9 and PRECIO10 are discounts for column 14, and the class does not
                // change. A global discount or a dated offer blocks them.
                if (q1 > Moneda() && a.DtoGlobal == 0 && !ofertaFechada && q1 <= cantidad)
                    g->SetTextMatrix(g->Row, 14, TextoDinero(Importe(*rs, "PRECIO9")));
                if (q2 > Moneda() && a.DtoGlobal == 0 && !ofertaFechada && q2 <= cantidad)
                    g->SetTextMatrix(g->Row, 14, TextoDinero(Importe(*rs, "PRECIO10")));
                // Below the first tier a discount in column 14 is removed, so lowering a quantity
                // from 12 to 5 with a tier at 10 does not keep it.
                if (Utilidades::TextoAMoneda(g->TextMatrix(g->Row, 14)) > Moneda() && q1 > cantidad)
                    g->SetTextMatrix(g->Row, 14, QString());
            } else {
                // A tier whose quantity rounds to no whole unit is no tier.
                const std::int64_t n = std::llrint(a.CantidadOferta);
                const std::int64_t e1 = Entero(q1), e2 = Entero(q2);
                // The quantity must be a whole multiple of the tier. With tiers 6 and 12, 18 gives
                // class 9 and divisor 6; 24 passes both tests and ends with class 10 and divisor
                // 12. The divisor later turns the pack price into a unit price.
                if (q1 > Moneda() && e1 > 0 && n % e1 == 0) {
                    ClasePR = 9;
                    divisor = int(e1);
                }
                if (q2 > Moneda() && e2 > 0 && n % e2 == 0) {
                    ClasePR = 10;
                    divisor = int(e2);
                }
            }
        });
    }
    if (salir) return precio;

    QString monedaLista;
    paso([&] {
        if (!hayFila()) return;
        monedaLista = Texto(*rs, porLista ? "IDMONEDA" : "MONEDA").trimmed();
        if (monedaLista == "0") monedaLista = "1";
    });
    // Must come after the offer steps, which may have changed ClasePR.
    const QString columna = ColumnaPrecio(ClasePR);
    if (hayFila()) {
        paso([&] { exento = Logico(*rs, "EXENTO"); });
        paso([&] { precio = Importe(*rs, columna); });
        paso([&] {
            if (!gSesion().usaMultiplesMonedas) return;
            // A voucher whose currency number is above 1 takes the price unconverted, as does one
            // in the price's own currency. Otherwise the price is multiplied by the rate: 10 at a
            // rate of 900 gives 9000.
            if (ValorInicial(a.MonedaCpte) > 1 || Igual(monedaLista, a.MonedaCpte)) return;
            // A price in another currency without its rate is no price in
            // this one: told, never taken unconverted.
            const std::optional<Moneda> cot = CotizacionDePrecio(monedaLista, a.FechaCPte, a.SinMensajeError);
            if (cot) {
                precio = Producto(precio, *cot);
                return;
            }
            precio = Moneda();
            // Set inside the step so that the remaining steps of this branch are skipped and the
            // function ends with this zero price.
            salir = true;
        });
        paso([&] {
            if (mPreciosFinales) precio -= Importe(*rs, "IMPUESTOS");
        });
        paso([&] {
            if (!idLista.trimmed().isEmpty()) {
                // Class 0, the cost, counts as a price without VAT whatever CONIVA says. For the
                // others, unless exempt, the list price is kept in PrecioConIVA before precio
                // becomes the net one. A list without VAT leaves TieneIVA and PrecioConIVA as the
                // caller passed them.
                const bool conIva = Logico(*rs, "CONIVA") && ClasePR != 0;
                if (conIva && !exento) {
                    a.PrecioConIVA = precio;
                    precio = ImporteSinAlicIva(precio, tasa);
                    a.TieneIVA = true;
                } else if (conIva) {
                    a.TieneIVA = false;
                    a.PrecioConIVA = Moneda();
                }
            } else {
                const bool conIva = (ClasePR == 2 && mClase2ConIVA) ||
                                    (!EsProgramaCompras() && mMaestroArticuloConIVA &&
                                     !gDevolucionProveedor);
                if (conIva && !exento) {
                    if (ClasePR > 0) {
                        a.PrecioConIVA = precio;
                        precio = ImporteSinAlicIva(precio, tasa);
                        a.TieneIVA = true;
                    }
                } else {
                    a.TieneIVA = false;
                    a.PrecioConIVA = Moneda();
                }
            }
        });
    } else if (idLista.trimmed().isEmpty()) {
        MsgBox(QString::fromUtf8("El Artículo informado no existe!!!"), Estilo::Critico, "Error de Carga!!!");
        return Moneda();
    } else if (a.esproveedores && mCompraSoloLoDeLista) {
        // Purchases restricted to the list get zero, not the master price; SinMensajeError only
        // silences the notice.
        precio = Moneda();
        if (!a.SinMensajeError)
            MsgBox("El Artículo informado no existe en la lista de precios especificada", Estilo::Pregunta,
                   "Aviso al operador");
    } else {
        paso([&] {
            // The master row is the row in hand from here on: its supplier
            // discounts and surcharges apply as a list row's would.
            propio = c_.AbrirRecordset("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {articulo});
            rs = propio.get();
            if (rs->Fin()) {
                MsgBox(QString::fromUtf8("El Artículo informado no existe!!!"), Estilo::Critico, "Error de Carga!!!");
                return;
            }
            if (a.SinMensajeError) {
                // Falling back to the master price goes together with telling the operator, so
                // with messages off the price is zero.
                precio = Moneda();
                return;
            }
            // The question must not sit under a progress banner.
            gCartel().CartelCerrar();
            MsgBox(QString::fromUtf8("El Artículo informado no existe en la lista de precios especificada, se "
                                     "tomaran los precios de la lista base"),
                   Estilo::Pregunta, "Aviso al operador");
            precio = Redondeado(Importe(*rs, columna));
            const QString monedaMaestro = Texto(*rs, "MONEDA");
            if (gSesion().usaMultiplesMonedas && ValorInicial(monedaMaestro) > 1 && !(ValorInicial(a.MonedaCpte) > 1))
                {
                // Without its rate the master price is told, never priced at 0.
                const std::optional<Moneda> cot = CotizacionDePrecio(monedaMaestro, a.FechaCPte, false);
                precio = cot ? Producto(precio, *cot) : Moneda();
            }
        });
    }
    if (salir) return precio;

    // Purchases: the supplier discounts and surcharges stored with the price.
    if (a.esproveedores && !precio.EsCero()) {
        // Kept before the discounts below. With mCompraImporteListaBruto this is also the result,
        // and nothing further down runs.
        a.Precio_Lista = precio;
        if (mCompraImporteListaBruto) return precio;
        for (int col : {50, 51, 52})
            paso([&] {
                const double porc = g ? Utilidades::TextoAMoneda(g->TextMatrix(g->Row, col)).ADouble() : 0;
                precio -= ImportePorcentajeDto(precio, porc);
            });
        if (hayFila()) {
            bool conFechas = false;
            paso([&] {
                const QString d = Texto(*rs, "FHDTODESDE").trimmed(), h = Texto(*rs, "FHDTOHASTA").trimmed();
                const QDate desde = rs->Fecha("FHDTODESDE"), hasta = rs->Fecha("FHDTOHASTA");
                if (!d.isEmpty() && !h.isEmpty() && desde.isValid() && hasta.isValid()) {
                    // A dated discount is the one in force on the voucher's
                    // day (a purchase entered later keeps its own), by whole
                    // days; a voucher date that is no date falls back to today.
                    QDate dia = MomentoDeTexto(a.FechaCPte).date();
                    if (!dia.isValid()) dia = FechaServidor().date();
                    conFechas = hasta >= desde && desde <= dia && hasta >= dia;
                } else {
                    // Both dates blank means the discount has no period and applies. One date
                    // alone, or a text that is no date, turns it off.
                    conFechas = d.isEmpty() && h.isEmpty();
                }
            });
            // The grid's columns say what was applied: a discount out of its
            // period, or not computed, shows 0.
            double aplicado[9] = {};
            // Slots 0 to 2 are DTO4 to DTO6, 3 to 5 are DTO7 to DTO9 and 6 to 8 are REC1 to REC3;
            // a slot that is not applied keeps 0.
            auto aplicar = [&](int i, const char* campo) {
                paso([&] {
                    aplicado[i] = Utilidades::TextoADoble(Texto(*rs, campo));
                    precio -= ImportePorcentajeDto(precio, aplicado[i]);
                });
            };
            if (conFechas) {
                int i = 0;
                for (const char* campo : {"DTO4", "DTO5", "DTO6"}) aplicar(i++, campo);
            }
            if (!NoCalculaDescuentos) {
                int i = 3;
                for (const char* campo : {"DTO7", "DTO8", "DTO9"}) aplicar(i++, campo);
            }
            {
                int i = 6;
                for (const char* campo : {"REC1", "REC2", "REC3"}) {
                    paso([&] {
                        aplicado[i] = Utilidades::TextoADoble(Texto(*rs, campo));
                        // Surcharges compound: 100 with 10 and then 5 becomes 110 and then 115.5.
                        precio = ADinero(precio.ADouble() * (aplicado[i] / 100 + 1));
                    });
                    ++i;
                }
            }
            paso([&] {
                if (!g) return;
                // Slot i goes to column 53 + i, so the nine values fill columns 53 to 61.
                for (int i = 0; i < 9; ++i) g->SetTextMatrix(g->Row, 53 + i, TextoDoble(aplicado[i]));
            });
        }
    }
    if (salir) return precio;
    paso([&] {
        if (a.MPorcRecargo > 0) {
            precio += ImportePorcentajeDto(precio, a.MPorcRecargo);
            // Both prices are raised by the same percentage so that they stay in step.
            a.PrecioConIVA += ImportePorcentajeDto(a.PrecioConIVA, a.MPorcRecargo);
        }
    });
    paso([&] {
        // A pack price of 600 with divisor 6 becomes 100 per unit. Divisors of 0 and 1 change
        // nothing, which also keeps 0 out of the division.
        if (divisor > 1) {
            precio = ADinero(precio.ADouble() / divisor);
            a.PrecioConIVA = ADinero(a.PrecioConIVA.ADouble() / divisor);
        }
    });
    paso([&] {
        // Comes last, so a missing price with VAT is worked out from the final net price,
        // surcharge and divisor included.
        if (a.esproveedores && a.PrecioConIVA.EsCero() && !exento) a.PrecioConIVA = ImporteConIva(precio, tasa);
    });
    return precio;
}
