#include "guardado_articulo.h"

#include "almacen_imagenes_controles.h"
#include "asignacion_codigo.h"
#include "auditoria.h"
#include "codigos_articulo.h"
#include "conexiondatos.h"
#include "configuracion_grupo.h"
#include "dialogos.h"
#include "recordset.h"
#include "registro_errores.h"
#include "replicacion.h"
#include "rt_imgthumbs.h"
#include "scripts_bd.h"
#include "sentencias_sql.h"
#include "sesion.h"
#include "utilidades.h"
#include "texto_cortado.h"

#include <QRegularExpression>
#include <utility>

using Replicacion::CfgEn;

namespace {

const QStringList kCamposRecordados = {"IdArticulo", "IdRubro", "IdTipo", "IdUnidad", "Codigo"};

struct Codificado {
    const char* campo;     // DataField of the code and of its description box
    const char* tipo;      // kind of ElCodigo
    const char* tabla;
    const char* columna;
};
constexpr Codificado kCodificados[] = {
    {"IdRubro", "v_ta_rubros", "V_TA_RUBROS", "IDRUBRO"},
    {"IdTipo", "V_TA_TipoArticulo", "V_TA_TIPOARTICULO", "IDTIPO"},
    {"IdUnidad", "v_ta_unidad", "V_TA_UNIDAD", "IDUNIDAD"},
};

// An empty text is written '', never NULL (a null QString binds as NULL).
QString NoNulo(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// Price classes become column names: only the digits 1 to 8 are columns.
bool ClaseValida(const QString& clase) {
    static const QRegularExpression re("^[1-8]$");
    return re.match(clase).hasMatch();
}

} // namespace

GuardadoArticulo::GuardadoArticulo(FormularioArticulo& formulario, ConexionDatos& c) : f_(formulario), c_(c) {}

int GuardadoArticulo::Ejecutar(const QString& tabla, const Sentencia& s) {
    ultima_ = s.TextoParaRegistro();
    ultimaTabla_ = tabla;
    if (antesDeEscribir) antesDeEscribir(tabla);
    return c_.Ejecutar(s);
}

void GuardadoArticulo::Recordar() {
    antes_.clear();
    for (const QString& campo : kCamposRecordados) antes_.insert(campo, f_.Campo(campo));
}

void GuardadoArticulo::Restaurar() {
    for (auto it = antes_.cbegin(); it != antes_.cend(); ++it) f_.FijarCampo(it.key(), it.value());
}

QString GuardadoArticulo::CampoDelPaso() const {
    for (const Codificado& k : kCodificados)
        if (ultimaTabla_.compare(k.tabla, Qt::CaseInsensitive) == 0) return k.campo;
    if (ultimaTabla_.compare("V_MA_ARTICULOS", Qt::CaseInsensitive) == 0) return "IdArticulo";
    if (ultimaTabla_.compare("S_TA_EQUIV", Qt::CaseInsensitive) == 0) return "IdUnidad";
    return "Precio";
}

int GuardadoArticulo::Fallo(const ErrorApp& error, int numero, const QString& rutina, bool sentencia) {
    f_.Miembros().mErrorValidacion = true;
    QString proceso = rutina;
    GrabaErrorAux(ultima_, proceso, numero, error.descripcion, c_);
    // A wait for another station stopped by Cancel or its bound is told as
    // every save's script tells it: what was not saved first, then why.
    if (AvisaEsperaDetenida(error, QString::fromUtf8("El artículo NO se guardó."))) return Respuesta::Abortar;
    ErrorApp e = error;
    if (numero != 0) e.numero = numero;
    if (rutina == "AltaArticulos") {
        // The creation tells a refused statement by the database's own words
        // (its first error), in a plain box; any other error asks Abort,
        // Retry or Ignore under its own name. It moves no focus.
        if (!sentencia) {
            const int r = MuestraError(e, 18, "AltaArticulos");
            return (r == Respuesta::Abortar || r == Respuesta::Reintentar || r == Respuesta::Ignorar) ? r : 0;
        }
        const ErrorApp primero = c_.Errores().isEmpty() ? e : c_.Errores()[0];
        c_.LimpiarErrores();
        MsgBox(primero.descripcion, Estilo::SoloAceptar);
        return Respuesta::Ninguna;
    }
    const QString campo = CampoDelPaso();
    const int r = ErrorActualizarDatos(e, campo, c_);
    if (r == Respuesta::Ninguna) f_.Enfocar(campo);
    return r;
}

bool GuardadoArticulo::LeerImporte(const QString& campo, Moneda& destino) {
    const QString texto = f_.Campo(campo).trimmed();
    if (texto.isEmpty()) {
        destino = Moneda();
        return true;
    }
    // The price and cost as their boxes' check reads them (a text that reads
    // two ways is asked about, never saved as the other amount).
    if (campo == "Precio" || campo == "Costo") {
        const ImporteLeido leido = LeerPrecioTecleado(texto);
        if (leido) {
            destino = leido.importe;
            return true;
        }
        f_.Miembros().mErrorValidacion = true;
        MsgBox(leido.sinNumero ? "El valor ingresado en " + campo + " no es un numero valido: " + texto : leido.motivo,
               Estilo::Critico, "Atención");
        f_.Enfocar(campo);
        return false;
    }
    // The VAT rate and the margin as their boxes' check reads them: a text
    // that reads two ways or is no number is never saved as another figure.
    const ImporteLeido leido = LeerPorcentajeTecleado(texto);
    if (leido) {
        destino = leido.importe;
        return true;
    }
    f_.Miembros().mErrorValidacion = true;
    MsgBox(leido.sinNumero ? "El valor ingresado en " + campo + " no es un numero valido: " + texto : leido.motivo,
           Estilo::Critico, "Atención");
    f_.Enfocar(campo);
    return false;
}

bool GuardadoArticulo::LeerValores(Valores& v) {
    MiembrosFrmArtAlta& m = f_.Miembros();
    v.claseVenta = CfgEn(c_, "ClasePrecioVenta").trimmed();
    if (v.claseVenta.isEmpty()) v.claseVenta = "1";
    v.claseCosto.clear();
    if (m.mRetail) {
        v.claseCosto = CfgEn(c_, "ClasePrecioListaProv").trimmed();
        if (v.claseCosto.isEmpty()) v.claseCosto = "1";
    }
    for (const QString& clase : {v.claseVenta, v.claseCosto})
        if (!clase.isEmpty() && !ClaseValida(clase)) {
            m.mErrorValidacion = true;
            MsgBox("La clase de precio configurada no es valida: " + clase + " (se esperaba un digito de 1 a 8)",
                   Estilo::Critico, "Atención");
            return false;
        }
    m.mClasePrecio = v.claseVenta;
    v.tipoLista = programaCompras ? "C" : "V";
    // The form takes longer descriptions than the column holds: say so
    // rather than let one engine cut it and the other refuse it.
    // Counted as the column counts: an emoji is one character.
    const QString descripcion = f_.Campo("Descripcion").trimmed();
    const qsizetype largo = CaracteresDe(descripcion);
    for (const InfoColumna& col : c_.Columnas("V_MA_ARTICULOS"))
        if (col.nombre.compare("DESCRIPCION", Qt::CaseInsensitive) == 0 && col.tamano > 0 && largo > col.tamano) {
            m.mErrorValidacion = true;
            MsgBox(QString("La descripcion admite hasta %1 caracteres (tiene %2)").arg(col.tamano).arg(largo),
                   Estilo::Critico, "Atención");
            f_.Enfocar("Descripcion");
            return false;
        }
    return LeerImporte("Precio", v.precio) && LeerImporte("Costo", v.costo) && LeerImporte("TasaIVA", v.tasa) &&
           LeerImporte("Utl_P1", v.margen);
}

// Category, brand and unit codes from the descriptions typed beside them.
void GuardadoArticulo::CodigosDePantalla(Valores& v, bool alta) {
    CodigosArticulo::ServicioCodigos servicio(c_);
    QString codigos[3];
    for (int i = 0; i < 3; ++i) {
        const Codificado& k = kCodificados[i];
        QString descripcion = f_.DescripcionCaja(k.campo);
        codigos[i] = f_.Campo(k.campo).trimmed();
        // The save takes the code of a typed description; the creation only
        // fills a blank code. An empty box keeps the code of the field.
        const bool pedir = !descripcion.isEmpty() && (!alta || codigos[i].isEmpty());
        if (pedir) codigos[i] = servicio.ElCodigo(k.tipo, descripcion).trimmed();
    }
    if (codigos[2].isEmpty()) codigos[2] = "UD";
    v.rubro = Utilidades::FormatoCodigo(codigos[0], 4);
    v.marca = Utilidades::FormatoCodigo(codigos[1], 4);
    v.unidad = Utilidades::FormatoCodigo(codigos[2], 4);
    f_.FijarCampo("IdRubro", v.rubro);
    f_.FijarCampo("IdTipo", v.marca);
    f_.FijarCampo("IdUnidad", v.unidad);
}

// Each code row exists and carries the description on screen, a blank code
// too (articles without a category or brand point at it); an empty box
// leaves a stored description alone. The creation reads an empty unit box
// as "UNIDAD", for a new unit row and for a stored one alike.
void GuardadoArticulo::FilasDeCodigos(const Valores& v, bool alta) {
    const QString codigos[3] = {v.rubro, v.marca, v.unidad};
    for (int i = 0; i < 3; ++i) {
        const Codificado& k = kCodificados[i];
        const QString codigo = codigos[i];
        QString caja = NoNulo(f_.DescripcionCaja(k.campo));
        if (alta && i == 2 && caja.isEmpty()) caja = "UNIDAD";
        const bool existe = c_.Escalar(QString("SELECT COUNT(*) FROM ") + k.tabla + " WHERE " + k.columna + " = ?",
                                       {codigo})
                                .toInt() > 0;
        // A new row takes the label's caption ("..." for no code), then the box's text.
        if (!existe)
            Ejecutar(k.tabla, Sentencia(QString("INSERT INTO ") + k.tabla + " (" + k.columna +
                                            ", DESCRIPCION) VALUES (?, ?)",
                                        {codigo, alta ? caja : NoNulo(f_.DescripcionEtiqueta(k.campo))}));
        if (!existe || !caja.isEmpty()) {
            Ejecutar(k.tabla, Sentencia(QString("UPDATE ") + k.tabla + " SET DESCRIPCION = ? WHERE " + k.columna + " = ?",
                                        {caja, codigo}));
        }
    }
}

QString GuardadoArticulo::CodigoBalanza(const QString& codigo) const {
    const QString t = codigo.trimmed();
    static const QRegularExpression digitos("^[0-9]+$");
    if (!digitos.match(t).hasMatch()) return t;
    return t.rightJustified(f_.Miembros().mDigitosCodigo, '0');
}

// Columns and values of the article row, in the order of the form's fields.
// What the operator typed goes as typed (a typed "null" is the word); the
// rest are the program's own values.
CamposValores GuardadoArticulo::CamposArticulo(const Valores& v, bool alta) {
    CamposValores lista;
    auto par = [&](const QString& columna, const QVariant& valor) {
        lista.append(CampoValor{columna, LiteralParaRegistro(valor), valor, false});
    };
    auto tecleado = [&](const QString& columna, const QString& texto) {
        AgregaCampoTecleado(columna, NoNulo(texto), false, lista);
    };
    par("IDARTICULO", v.articulo);
    tecleado("DESCRIPCION", f_.Campo("Descripcion").trimmed());
    par("PRECIO" + v.claseVenta, QVariant::fromValue(v.precio));
    par("IDUNIDAD", v.unidad);
    par("IDRUBRO", v.rubro);
    par("IDTIPO", v.marca);
    // The creation's row has no family: the box is hidden and never typed.
    if (!alta) tecleado("IDFAMILIA", f_.Campo("IdFamilia").trimmed());
    // With the cost class equal to the sale class the column is named once:
    // it keeps the sale price.
    if (!v.claseCosto.isEmpty() && v.claseCosto != v.claseVenta) par("PRECIO" + v.claseCosto, QVariant::fromValue(v.costo));
    par("COSTO", QVariant::fromValue(v.costo));
    // One stored form for the creation and every later save: right-aligned
    // in 25, as articles are searched by barcode. Rows stored as typed by
    // other programs are still found: readers compare both forms.
    tecleado("CODIGOBARRA", Utilidades::FormatoCodigo(f_.Campo("Codigo"), 25));
    // The creation keeps the typed rate too: without it the article would
    // take the general rate.
    par("TASAIVA", QVariant::fromValue(v.tasa));
    tecleado("CODIGOARTPROVEEDOR", Utilidades::FormatoCodigo(f_.Campo("CodigoArtProveedor"), 25));
    tecleado("CUENTAPROVEEDOR", f_.Campo("CuentaProveedor").trimmed());
    tecleado("RUTAIMAGEN", f_.Campo("RutaImagen").trimmed());
    par("EXENTO", f_.Marcado("Exento"));
    par("PESABLE", f_.Marcado("Pesable"));
    par("DESDETRIGGER", 0);
    return lista;
}

// The creation also writes the flags and dates of a new article; the save
// of the screen writes its fields only.
void GuardadoArticulo::InsertarArticulo(CamposValores lista, bool alta) {
    // ID numbers rows in creation order; the code lock is held, so MAX is safe.
    CodigosArticulo::BloquearCodigos(c_, "V_MA_ARTICULOS");
    if (alta) {
        lista.append(CampoValor{"USASERIE", "0", false, false});
        lista.append(CampoValor{"USALOTE", "0", false, false});
        lista.append(CampoValor{"SUSPENDIDO", "0", {}, true});
        lista.append(CampoValor{"FHALTA", c_.SqlAhora(), {}, true});
        lista.append(CampoValor{"FHULTIMOCOSTO", c_.SqlAhora(), {}, true});
    }
    lista.append(CampoValor{"ID", "(SELECT COALESCE(MAX(ID), 0) + 1 FROM V_MA_ARTICULOS)", {}, true});
    Sentencias s;
    QString sinCondicion;
    ArmaSentencia(lista, s, "V_MA_ARTICULOS", false, sinCondicion, false);
    Ejecutar("V_MA_ARTICULOS", s.first());
}

QString GuardadoArticulo::NombreLista(const QString& lista4, const QString& tipo) {
    const QVariant v = c_.Escalar("SELECT NOMBRE FROM V_MA_PRECIOSCAB WHERE IDLISTA = ? "
                                  "ORDER BY CASE WHEN TIPOLISTA = ? THEN 0 ELSE 1 END LIMIT 1",
                                  {lista4, tipo});
    // Without a header row (or its name) the name is written empty, not
    // unknown: a null QString would be bound as NULL.
    return v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("");
}

// The configured list's row of a stored article: changed when it exists,
// added when not. The list code is compared and written in its stored form.
// The description goes as typed; the rest are the program's own values.
void GuardadoArticulo::PrecioExistente(const Valores& v, const QString& lista) {
    const QString l4 = Utilidades::FormatoCodigo(lista, 4);
    const QString nombre = NombreLista(l4, v.tipoLista);
    const bool existe = c_.Escalar("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IDLISTA = ? AND IDARTICULO = ? AND "
                                   "TIPOLISTA = ?",
                                   {l4, v.articulo, v.tipoLista})
                            .toInt() > 0;
    const QString descripcion = NoNulo(f_.Campo("Descripcion"));
    const QString precio = "PRECIO" + v.claseVenta;
    CamposValores campos;
    auto par = [&](const QString& columna, const QVariant& valor) {
        campos.append(CampoValor{columna, LiteralParaRegistro(valor), valor, false});
    };
    Sentencias s;
    if (existe) {
        par("NOMBRE", nombre);
        par(precio, QVariant::fromValue(v.precio));
        par("IDMONEDA", Utilidades::FormatoCodigo("1", 4));
        par("COSTO", QVariant::fromValue(v.costo));
        if (!v.claseCosto.isEmpty() && v.claseCosto != v.claseVenta) par("PRECIO" + v.claseCosto, QVariant::fromValue(v.costo));
        par("DESDETRIGGER", 0);
        par("TIPOLISTA", v.tipoLista);
        par("UTILIDAD", QVariant::fromValue(v.margen));
        AgregaCampoTecleado("DESCRIPCIONARTICULO", descripcion, false, campos);
        par("RUBRO", v.rubro);
        par("IDUNIDAD", v.unidad);
        QString condicion = "WHERE IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = ?";
        ArmaSentencia(campos, s, "V_MA_PRECIOS", true, condicion, false, {v.articulo, l4, v.tipoLista});
    } else {
        par("IDLISTA", l4);
        par("NOMBRE", nombre);
        par("IDARTICULO", v.articulo);
        par("COSTO", QVariant::fromValue(v.costo));
        par(precio, QVariant::fromValue(v.precio));
        par("UTILIDAD", QVariant::fromValue(v.margen));
        par("IDMONEDA", Utilidades::FormatoCodigo("1", 4));
        par("DESDETRIGGER", 0);
        par("TIPOLISTA", v.tipoLista);
        AgregaCampoTecleado("DESCRIPCIONARTICULO", descripcion, false, campos);
        par("RUBRO", v.rubro);
        par("IDUNIDAD", v.unidad);
        QString sinCondicion;
        ArmaSentencia(campos, s, "V_MA_PRECIOS", false, sinCondicion, false);
    }
    Ejecutar("V_MA_PRECIOS", s.first());
    precios_ << QVariantList{l4, v.tipoLista, v.articulo};
}

// The price row of a new article. The save's row carries the currency, the
// category and the unit; the creation's row, as sibling programs write it,
// the VAT flag, the margin and the cost in the column of the cost class
// ("PRECIO" outside retail mode) instead. The description goes as typed.
void GuardadoArticulo::PrecioNuevo(const Valores& v, const QString& lista, bool alta) {
    const QString l4 = Utilidades::FormatoCodigo(lista, 4);
    const QString nombre = NombreLista(l4, v.tipoLista);
    CamposValores campos;
    auto par = [&](const QString& columna, const QVariant& valor) {
        campos.append(CampoValor{columna, LiteralParaRegistro(valor), valor, false});
    };
    QString tipo = v.tipoLista;
    if (alta) {
        tipo = "V";
        par("IDLISTA", l4);
        par("DESDETRIGGER", 0);
        AgregaCampoTecleado("DESCRIPCIONARTICULO", NoNulo(f_.Campo("Descripcion").trimmed()), false, campos);
        par("IDARTICULO", v.articulo);
        par("CONIVA", 1);
        par("TIPOLISTA", tipo);
        par("NOMBRE", nombre);
        par("COSTO", QVariant::fromValue(v.costo));
        par("UTILIDAD", QVariant::fromValue(v.margen));
        par("PRECIO" + v.claseVenta, QVariant::fromValue(v.precio));
        if (v.claseCosto != v.claseVenta) par("PRECIO" + v.claseCosto, QVariant::fromValue(v.costo));
    } else {
        par("IDLISTA", l4);
        par("NOMBRE", nombre);
        par("IDARTICULO", v.articulo);
        par("COSTO", QVariant::fromValue(v.costo));
        par("PRECIO" + v.claseVenta, QVariant::fromValue(v.precio));
        par("IDMONEDA", Utilidades::FormatoCodigo("1", 4));
        par("TIPOLISTA", tipo);
        par("DESDETRIGGER", 0);
        AgregaCampoTecleado("DESCRIPCIONARTICULO", NoNulo(f_.Campo("Descripcion")), false, campos);
        par("RUBRO", v.rubro);
        par("IDUNIDAD", v.unidad);
    }
    Sentencias s;
    QString sinCondicion;
    ArmaSentencia(campos, s, "V_MA_PRECIOS", false, sinCondicion, false);
    Ejecutar("V_MA_PRECIOS", s.first());
    precios_ << QVariantList{l4, tipo, v.articulo};
}

// Shared equivalences (PARATODOS = 1) of other articles that involve the new
// article's unit, read in a fixed order: the last coefficient of a pair wins.
void GuardadoArticulo::CopiaEquivalencias(const Valores& v) {
    struct Par {
        QString unidad, equivalente;
        QVariant coeficiente;
    };
    QList<Par> pares;
    auto rs = c_.AbrirRecordset("SELECT IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE FROM S_TA_EQUIV "
                                "WHERE IDARTICULO <> ? AND PARATODOS = 1 AND (IDUNIDAD = ? OR IDUNIDAD_EQUIV = ?) "
                                "GROUP BY IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE "
                                "ORDER BY IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE",
                                {v.articulo, v.unidad, v.unidad});
    for (; !rs->Fin(); rs->Siguiente())
        pares << Par{rs->Texto("IDUNIDAD"), rs->Texto("IDUNIDAD_EQUIV"), rs->Valor("COEFICIENTE")};
    c_.CerrarRecordset(rs);
    for (const Par& p : pares) {
        Ejecutar("S_TA_EQUIV", Sentencia("DELETE FROM S_TA_EQUIV WHERE IDARTICULO = ? AND IDUNIDAD = ? AND "
                                         "IDUNIDAD_EQUIV = ?",
                                         {v.articulo, p.unidad, p.equivalente}));
        Ejecutar("S_TA_EQUIV", Sentencia("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, COEFICIENTE, "
                                         "PARATODOS) VALUES (?, ?, ?, ?, 1)",
                                         {v.articulo, p.unidad, p.equivalente, p.coeficiente}));
    }
}

// The picture shown, when it has a path: copied with its thumbnails under
// temporary names before the transaction. A failure is told afterwards and
// the row keeps its picture, as when the store refuses it.
std::unique_ptr<ImagenPendiente> GuardadoArticulo::PrepararImagen(const QString& clave) {
    const QString ruta = f_.Campo("RutaImagen").trimmed();
    if (!f_.TieneImagen() || ruta.isEmpty()) return nullptr;
    if (!imagenes) imagenes = AlmacenImagenesDelPrograma();
    QString aviso;
    auto p = imagenes->Preparar(f_.Miembros().mRutaImagenes, ruta, clave, 0, aviso);
    // A new article's copy is told with the name it would have had, once
    // its code is known.
    if (!p && clave.isEmpty()) sinCopiar_ = ruta;
    else if (!p && !aviso.isEmpty()) avisos_ << aviso;
    return p;
}

// The picture's name written to the row; an empty path removes the stored
// picture once the save commits. True when the row is to be sent to the
// company group.
bool GuardadoArticulo::Imagen(const Valores& v, const QString& clave) {
    if (!f_.TieneImagen()) return false;
    if (c_.Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {v.articulo}).toInt() == 0) return false;
    if (f_.Campo("RutaImagen").trimmed().isEmpty()) borrarImagen_ = clave;
    else if (imagen_)
        Ejecutar("V_MA_ARTICULOS", Sentencia("UPDATE V_MA_ARTICULOS SET IMAGEN = NULL, DESDETRIGGER = 1, "
                                             "RUTAIMAGEN = ? WHERE IDARTICULO = ?",
                                             {imagen_->NombreGuardado(clave), v.articulo}));
    return true;
}

// Files follow the commit: the prepared picture goes into place, a removed
// one is deleted; then the row goes to the group and what was collected is told.
void GuardadoArticulo::TrasConfirmar(const QString& clave, bool replicarFila, const QString& articulo) {
    NoCopiada(clave);
    if (imagen_) {
        QString aviso;
        if (!imagen_->Colocar(clave, aviso) && !aviso.isEmpty()) avisos_ << aviso;
        imagen_.reset();
    }
    if (!borrarImagen_.isEmpty()) {
        if (!imagenes) imagenes = AlmacenImagenesDelPrograma();
        imagenes->BorrarImagen(f_.Miembros().mRutaImagenes, borrarImagen_, 0);
    }
    Avisar();
    if (replicarFila) Replicar(articulo);
}

void GuardadoArticulo::NoCopiada(const QString& clave) {
    const QString origen = std::exchange(sinCopiar_, {});
    if (origen.isEmpty()) return;
    avisos_.prepend(Rt_ImgThumbs::TextoNoCopiada(
        origen, Rt_ImgThumbs::NombreGuardado(f_.Miembros().mRutaImagenes, clave, 0, "jpg")));
}

void GuardadoArticulo::Avisar() {
    NoCopiada(QString());
    const QStringList avisos = std::exchange(avisos_, {});
    for (const QString& a : avisos) MsgBox(a, Estilo::SoloAceptar);
}

void GuardadoArticulo::CodigoBarraAutomatico(const Valores& v) {
    if (CfgEn(c_, "CodigoBarraAutomatico").trimmed().compare("SI", Qt::CaseInsensitive) != 0) return;
    const QVariant id = c_.Escalar("SELECT ID FROM V_MA_ARTICULOS WHERE IDARTICULO = ?", {v.articulo});
    // A row without its number keeps its barcode rather than losing it.
    if (!id.isValid() || id.isNull()) return;
    Ejecutar("V_MA_ARTICULOS", Sentencia("UPDATE V_MA_ARTICULOS SET CODIGOBARRA = ? WHERE IDARTICULO = ?",
                                         {Utilidades::FormatoCodigo(id.toString(), 25), v.articulo}));
}

// No trigger of this schema carries a write to the group: every saved row
// goes from here, the article and the price row it was saved with, so the
// group's prices stay the central ones with or without a picture.
void GuardadoArticulo::Replicar(const QString& articulo) {
    QList<std::pair<QString, QVariantList>> filas{{"V_MA_ARTICULOS", QVariantList{articulo}}};
    for (const QVariantList& claves : std::exchange(precios_, {})) filas.append({"V_MA_PRECIOS", claves});
    std::unique_ptr<Replicacion::ReplicadorGrupo> grupo;
    for (const auto& [tabla, claves] : filas) {
        if (replicar) {
            replicar(tabla, Replicacion::Actualizar, claves);
            continue;
        }
        if (!grupo) grupo = std::make_unique<Replicacion::ReplicadorGrupo>(c_, gSesion().parametroAdicional);
        grupo->ActualizaGEmpresas(tabla, Replicacion::Actualizar, claves);
    }
}

void GuardadoArticulo::ActualizarDatos() {
    MiembrosFrmArtAlta& m = f_.Miembros();
    m.mErrorValidacion = false;
    Valores v;
    if (!LeerValores(v)) return;
    const bool escribe = m.mExiste || m.mNuevo;
    const QString a = f_.Campo("IdArticulo").trimmed();
    if (escribe && a.isEmpty()) {
        m.mErrorValidacion = true;
        MsgBox("Falta el codigo del articulo", Estilo::Critico, "Atención");
        f_.Enfocar("IdArticulo");
        return;
    }
    v.articulo = Utilidades::FormatoCodigo(a, 25);
    const QString listaPrecio = m.pIdLista;
    // The stored article's list comes from the configuration.
    const QString listaConfigurada = m.mExiste && !programaCompras ? CfgEn(c_, "Tavl_ListaPR") : QString();
    Recordar();
    borrarImagen_.clear();
    ultima_.clear();
    ultimaTabla_.clear();
    avisos_.clear();
    sinCopiar_.clear();
    imagen_ = PrepararImagen(a);
    bool replicarFila = false;
    precios_.clear();
    try {
        Transaccion t(c_);
        CodigosDePantalla(v, false);
        FilasDeCodigos(v, false);
        if (f_.Campo("Codigo").trimmed().isEmpty() && f_.Marcado("Pesable")) f_.FijarCampo("Codigo", CodigoBalanza(a));
        if (escribe) {
            CamposValores campos = CamposArticulo(v, false);
            if (m.mExiste) {
                Sentencias s;
                QString condicion = "WHERE IDARTICULO = ?";
                ArmaSentencia(campos, s, "V_MA_ARTICULOS", true, condicion, false, {v.articulo});
                const int filas = Ejecutar("V_MA_ARTICULOS", s.first());
                if (filas == 0)
                    throw ErrorBaseDatos(ErrorApp{ErrorNativo::Otro, "El articulo " + a + " no existe", "ActualizarDatos"});
            } else {
                InsertarArticulo(campos, false);
            }
        }
        if (m.mExiste) {
            m.pIdLista = programaCompras ? QString() : listaConfigurada;
            // A missing key reads as one blank: no list, no price row.
            if (!m.pIdLista.trimmed().isEmpty()) PrecioExistente(v, m.pIdLista);
        }
        if (m.mNuevo) {
            CopiaEquivalencias(v);
            // The purchases program writes its row with its own list type.
            PrecioNuevo(v, listaPrecio, false);
        }
        replicarFila = Imagen(v, a) || escribe;
        CodigoBarraAutomatico(v);
        t.Confirmar();
    } catch (const ErrorBaseDatos& e) {
        // Retry runs the whole save again: nothing of it was kept.
        if (Deshacer(e.error(), e.nativo(), "ActualizarDatos") == Respuesta::Reintentar) ActualizarDatos();
        return;
    } catch (const std::exception& e) {
        if (Deshacer(ErrorApp{ErrorNativo::Otro, QString::fromLocal8Bit(e.what()), "ActualizarDatos"},
                     ErrorNativo::Otro, "ActualizarDatos") == Respuesta::Reintentar)
            ActualizarDatos();
        return;
    }
    TrasConfirmar(a, replicarFila, v.articulo);
}

// After a rollback: the screen as typed, no prepared file left, then the
// failure and whatever else was collected. Returns the operator's answer.
int GuardadoArticulo::Deshacer(const ErrorApp& error, int numero, const QString& rutina, bool sentencia) {
    Restaurar();
    imagen_.reset();
    const int r = Fallo(error, numero, rutina, sentencia);
    Avisar();
    return r;
}

void GuardadoArticulo::AltaArticulos() {
    MiembrosFrmArtAlta& m = f_.Miembros();
    m.mErrorValidacion = false;
    Valores v;
    if (!LeerValores(v)) return;

    const QString barra = f_.Campo("Codigo").trimmed();
    const QString descripcion = f_.Campo("Descripcion").trimmed();
    try {
        // The stored value is compared trimmed: other programs of the family
        // store a barcode left-aligned ("00123"), this one right-aligned, and
        // a description may carry blanks around it.
        std::unique_ptr<Recordset> hallado;
        bool existe = false;
        if (!barra.isEmpty())
            existe = c_.BuscarRegistro("V_MA_ARTICULOS", barra, "CODIGOBARRA", &hallado,
                                       "TRIM(CODIGOBARRA) = ? ORDER BY IDARTICULO", {barra});
        else if (!descripcion.isEmpty())
            existe = c_.BuscarRegistro("V_MA_ARTICULOS", descripcion, "DESCRIPCION", &hallado,
                                       "UPPER(TRIM(DESCRIPCION)) = UPPER(?) ORDER BY IDARTICULO", {descripcion});
        if (existe) {
            const QString codigo = hallado->Texto("IDARTICULO").trimmed();
            c_.CerrarRecordset(hallado);
            m.mNuevo = false;
            m.mExiste = true;
            f_.FijarCampo("IdArticulo", codigo);
            ActualizarDatos();
            return;
        }
        if (barra.isEmpty() && !descripcion.isEmpty()) {
            m.mNuevo = true;
            m.mExiste = false;
        }
    } catch (const ErrorBaseDatos& e) {
        // A look-up that fails is no refused statement.
        if (Fallo(e.error(), e.nativo(), "AltaArticulos", false) == Respuesta::Reintentar) AltaArticulos();
        return;
    }

    m.CodArtNuevo.clear();
    sinCopiar_.clear();
    const QString lista = programaCompras ? QString() : CfgEn(c_, "Tavl_ListaPR");
    Recordar();
    borrarImagen_.clear();
    avisos_.clear();
    // The new code is not known yet: the picture is prepared without it.
    imagen_ = PrepararImagen(QString());
    QString codigo, rechazo;
    // The new code is taken under the code lock; a duplicate (another
    // program that does not take the lock) takes the next one.
    for (int intento = 1;; ++intento) {
        ultima_.clear();
        ultimaTabla_.clear();
        precios_.clear();
        try {
            c_.LimpiarErrores();
            Transaccion t(c_);
            CodigosArticulo::BloquearCodigos(c_, "V_MA_ARTICULOS");
            codigo = CodigosArticulo::NuevoCodigoArticulo(c_, [this](const QString& s) { f_.MostrarProceso(s); });
            v.articulo = codigo;
            f_.FijarCampo("IdArticulo", codigo.trimmed());
            // The code must answer to no article, whichever code it is taken
            // for: a barcode stored right-aligned or as typed.
            QStringList barras;
            for (const char* columna : {"CODIGOBARRA", "CODIGOBARRADUN", "CODIGOBARRA1", "CODIGOBARRA2",
                                        "CODIGOBARRA3", "CODIGOBARRA4"})
                barras << QString(columna) + " IN (?, ?)";
            QVariantList claves{codigo};
            for (int i = 0; i < 6; ++i) claves << codigo << codigo.trimmed();
            if (c_.Escalar("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = ? OR " + barras.join(" OR "), claves)
                    .toInt() > 0) {
                rechazo = "No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo " + codigo;
                break;   // told once the transaction is rolled back
            }
            CodigosDePantalla(v, true);
            FilasDeCodigos(v, true);

            InsertarArticulo(CamposArticulo(v, true), true);

            const QString clave = codigo.trimmed();
            Imagen(v, clave);
            if (f_.Marcado("Pesable") && f_.Campo("Codigo").trimmed().isEmpty()) {
                f_.FijarCampo("Codigo", CodigoBalanza(clave));
                // Stored as the field shows it ("00123"), as the scales and
                // the family's programs read a weighed article's barcode.
                Ejecutar("V_MA_ARTICULOS",
                         Sentencia("UPDATE V_MA_ARTICULOS SET DESDETRIGGER = 1, CODIGOBARRA = ? WHERE IDARTICULO = ?",
                                   {f_.Campo("Codigo"), codigo}));
            }
            m.pIdLista = lista;
            // Only the purchases program has no list here; a missing key reads
            // as one blank and its row is written under that list.
            if (!m.pIdLista.isEmpty()) {
                PrecioNuevo(v, m.pIdLista, true);
                // The sale price once more, as the family's creation sends it.
                Ejecutar("V_MA_PRECIOS",
                         Sentencia("UPDATE V_MA_PRECIOS SET DESDETRIGGER = 0, PRECIO" + v.claseVenta +
                                       " = ? WHERE IDARTICULO = ? AND IDLISTA = ? AND TIPOLISTA = 'V'",
                                   {QVariant::fromValue(v.precio), codigo, Utilidades::FormatoCodigo(m.pIdLista, 4)}));
            }
            t.Confirmar();
            break;
        } catch (const ErrorBaseDatos& e) {
            if (e.nativo() == ErrorNativo::ClaveDuplicada && intento < 5) {
                Restaurar();
                continue;
            }
            if (Deshacer(e.error(), e.nativo(), "AltaArticulos") == Respuesta::Reintentar) AltaArticulos();
            return;
        } catch (const std::exception& e) {
            if (Deshacer(ErrorApp{ErrorNativo::Otro, QString::fromLocal8Bit(e.what()), "AltaArticulos"},
                         ErrorNativo::Otro, "AltaArticulos", false) == Respuesta::Reintentar)
                AltaArticulos();
            return;
        }
    }
    if (!rechazo.isEmpty()) {
        Restaurar();
        imagen_.reset();
        m.mErrorValidacion = true;
        MsgBox(rechazo, Estilo::Critico, "Atención");
        Avisar();
        return;
    }
    m.CodArtNuevo = codigo;
    TrasConfirmar(codigo.trimmed(), true, codigo);
}
