// Loading: the fields of the host's query, the count and the page list,
// the sort clause and one page into the inner grid.

#include "xqdbgrid.h"

#include "estilo_form.h"
#include "liberar_aparte.h"
#include "registro_errores.h"
#include "sesion.h"
#include "xqdbgrid_comun.h"

#include <QLineEdit>
#include <QLabel>
#include <QComboBox>
#include <QToolButton>
#include <QPushButton>
#include <QProgressBar>
#include <QStringListModel>
#include <QTimer>
#include <algorithm>
#include <chrono>

using namespace GrillaComun;

// ---------------------------------------------------------------------------
// Loading

void XqDbGrid::LoadXqDBGrid() {
    // A join or a grouping gets neither the column chooser nor the sort controls.
    if (SqlGrilla::Contiene(sql_, QStringLiteral(" join ")) || SqlGrilla::Contiene(sql_, QStringLiteral(" group by "))) {
        columnas_ = false;
        ocultarOrdenar_ = true;
    }
    ConstruirMapaAlias();
    setEnabled(true);
    cmdColumnas->setVisible(columnas_);
    for (QWidget* w : {static_cast<QWidget*>(ImgOrdenN), static_cast<QWidget*>(ImgOrdenDesc),
                       static_cast<QWidget*>(ImgOrdenAsc), static_cast<QWidget*>(Toolbar2)})
        w->setVisible(!ocultarOrdenar_);
    sql_ += QLatin1Char(' ');
    tablaConsulta_ = SqlGrilla::TablaConsulta(sql_);
    cantidadRegistros_ = 0;
    cuentaValida_ = false;
    paginaActual_ = 1;
    ultimaPagina_ = 0;
    filtro_ = FiltroGrilla();
    columnaOrden_ = 0;
    camposFecha_.clear();
    CargarCampos();
    cancelarCarga_ = false;
    if (columnas_) LeerCampos();
    ConfigurarFlexGridModern();
    CargarPaginas();
}

// The alias map, pair by pair: a pair that fails asks; Ignore takes its
// alias whole and goes on, any other answer leaves the map as far as it got.
void XqDbGrid::ConstruirMapaAlias() {
    QString r = mapaAlias_.Empezar(sql_);
    for (;;) {
        bool hay = false;
        const Desenlace d = EjecutarPaso("Equias", [&] { hay = mapaAlias_.SiguientePar(r, false); });
        if (d == Desenlace::Abandonado) return;
        if (d == Desenlace::Omitido) hay = mapaAlias_.SiguientePar(r, true);
        if (!hay) return;
    }
}

void XqDbGrid::CargarCampos() {
    txtBuscar->setText(kPrompt);
    nombresCampos_.clear();
    CboFiltroCampo->clear();
    CboFiltroCampo->addItem("Todos");
    campos_.clear();
    vista_.clear();
    // Its failures are asked under no routine's name.
    const Desenlace d = EjecutarPaso(QString(), [&] {
        consulta_.FijarSql(sql_, primaryKey_);
        consulta_.Sondear();
    });
    if (d != Desenlace::Hecho) return;
    const auto& cols = consulta_.Columnas();
    const int k = consulta_.IndiceClave();

    // The user's set, when it names only columns the query still has.
    bool modoConjunto = !camposSel_.trimmed().isEmpty();
    QVector<int> elegidas;
    if (modoConjunto) {
        for (const QString& n : ColumnasGrilla::NombresDeLista(camposSel_)) {
            const int i = consulta_.IndiceColumna(n);
            if (i < 0) { modoConjunto = false; break; }
            if (!elegidas.contains(i)) elegidas << i;
        }
        if (elegidas.isEmpty()) modoConjunto = false;
    }
    for (int i = 0; i < cols.size(); ++i) {
        const bool fecha = cols[i].tipo == TipoColumna::Fecha;
        const bool dec = cols[i].tipo == TipoColumna::Decimal;
        if (!nombresCampos_.isEmpty()) nombresCampos_ += (fecha || dec) ? QStringLiteral(",") : QStringLiteral(", ");
        nombresCampos_ += u'[' + cols[i].nombre + u']';
    }
    if (modoConjunto) {
        if (k >= 0) { elegidas.removeAll(k); elegidas << k; }
        vista_ = elegidas;
        for (int i : vista_)
            if (i != k) CboFiltroCampo->addItem(cols[i].nombre);
        campos_ = camposSel_;
    } else {
        for (int i = 0; i < cols.size(); ++i) {
            vista_ << i;
            CboFiltroCampo->addItem(cols[i].nombre);
            const bool fecha = cols[i].tipo == TipoColumna::Fecha;
            const bool dec = cols[i].tipo == TipoColumna::Decimal;
            if (fecha) camposFecha_ += QStringLiteral("|%1|").arg(i);
            QString entrada;
            if (fecha) entrada = QStringLiteral("CONVERT(NVARCHAR,[%1],%2) AS [%1]").arg(cols[i].nombre).arg(formatDate_);
            else if (dec) entrada = QStringLiteral("CONVERT(Decimal(14,2),[%1]) AS [%1]").arg(cols[i].nombre);
            else entrada = u'[' + cols[i].nombre + u']';
            campos_ += (campos_.isEmpty() ? QString() : QStringLiteral(", ")) + entrada;
        }
    }
    ResolverOrderByGuardado();
}

void XqDbGrid::ResolverOrderByGuardado() {
    if (!orden_.isEmpty() || consulta_.Columnas().isEmpty()) return;
    if (ordenSent_ == 0) return;
    orden_ = OrdenDelTexto(orderBy_);
}

// The columns an ORDER BY text names, in its order: by their header, by the
// expression the query aliases ("[c.NOMBRE]" for Cliente) or qualified
// ("c.ID"); an item that names no column of the grid sorts nothing.
QVector<OrdenColumna> XqDbGrid::OrdenDelTexto(const QString& texto) const {
    QVector<OrdenColumna> orden;
    const int p = texto.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (p < 0) return orden;
    for (const QString& item : SqlGrilla::DividirLista(texto.mid(p + 8))) {
        bool desc = false;
        const QString nombre = SqlGrilla::QuitarDireccion(item, &desc);
        if (nombre.isEmpty()) continue;
        int i = consulta_.IndiceColumna(nombre);
        if (i < 0) {
            const QString entre = nombre.startsWith(u'[') ? nombre : u'[' + nombre + u']';
            const QString alias = mapaAlias_.EquiCampo(entre, true);
            if (alias != entre) i = consulta_.IndiceColumna(alias);
        }
        if (i < 0) {
            const int punto = nombre.lastIndexOf(u'.');
            if (punto >= 0) i = consulta_.IndiceColumna(QString(nombre.mid(punto + 1)).remove(u']').remove(u'['));
        }
        if (i < 0) continue;
        // A column named twice ("c.FECHA" by the host, "[FECHA]" by a sort)
        // takes its last place and direction.
        const QString n = consulta_.Columnas()[i].nombreSql;
        orden.erase(std::remove_if(orden.begin(), orden.end(), [&](const OrdenColumna& o) { return o.nombreSql == n; }),
                    orden.end());
        orden << OrdenColumna{n, desc, QString()};
    }
    return orden;
}

void XqDbGrid::AlElegirPagina(int indice) {
    if (indice < 0) return;
    paginaActual_ = indice + 1;
    MostrarPagina();
    if (!sincronizando_) CargarGrid();
}

void XqDbGrid::MostrarPagina() {
    if (paginaActual_ == 0) paginaActual_ = 1;
    if (ultimaPagina_ == 0) ultimaPagina_ = 1;
    lblPaginas->setText(QStringLiteral(" Página %1 de %2").arg(paginaActual_).arg(ultimaPagina_));
    if (paginaActual_ - 1 < cboPagSelect->count()) cboPagSelect->setCurrentIndex(paginaActual_ - 1);
}

void XqDbGrid::ArmarListaPaginas(qint64 paginas) {
    auto* modelo = static_cast<QStringListModel*>(cboPagSelect->model());
    if (modelo->rowCount() == std::max<qint64>(paginas, 1)) {
        // The list is "1".."n": the same count is the same list.
        const QSignalBlocker bloqueo(cboPagSelect);
        cboPagSelect->setCurrentIndex(-1);
        return;
    }
    QStringList lista;
    lista.reserve(int(std::min<qint64>(paginas, 1 << 24)));
    for (qint64 i = 1; i <= paginas; ++i) lista << QString::number(i);
    if (lista.isEmpty()) lista << QStringLiteral("1");
    const QSignalBlocker bloqueo(cboPagSelect);
    static_cast<QStringListModel*>(cboPagSelect->model())->setStringList(lista);
    cboPagSelect->setCurrentIndex(-1);
}

// Counts the rows of the view; false when the count failed and the user
// left it.
bool XqDbGrid::Contar() {
    setCursor(Qt::WaitCursor);
    const Desenlace d = EjecutarPaso("CargarPaginas", [&] { cantidadRegistros_ = consulta_.Contar(filtro_); });
    unsetCursor();
    cuentaValida_ = d == Desenlace::Hecho;
    return d != Desenlace::Abandonado;
}

bool XqDbGrid::ContarEnCompania() {
    ContadorGrilla* k = Contador();
    if (k) {
        setCursor(Qt::WaitCursor);
        qint64 filas = 0;
        const quint64 pedido =
            k->Pedir(consulta_.SentenciaCuenta(filtro_), filtro_.valores, consulta_.AjustesLectura(filtro_));
        const bool ok = k->Esperar(pedido, &filas);
        unsetCursor();
        if (ok) {
            cantidadRegistros_ = filas;
            cuentaValida_ = true;
            return true;
        }
    }
    return Contar(); // counted here, so a failure is shown as before
}

qint64 XqDbGrid::Ahora() const {
    if (reloj) return reloj();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A synchronous repaint per step costs more than a page read through an
// index (the window is flushed each time), and so does laying the bar and
// its cancel button out: a quick load neither shows nor draws them.
void XqDbGrid::EmpezarAvance(int valor) {
    Pbar->setRange(0, 100);
    avanceDesde_ = Ahora();
    Avance(valor);
}

void XqDbGrid::Avance(int valor) {
    Pbar->setUpdatesEnabled(false);
    Pbar->setValue(valor);
    Pbar->setUpdatesEnabled(true);
    if (Ahora() - avanceDesde_ > 100) PintarAvance();
}

void XqDbGrid::MostrarAvance() {
    if (!Pbar->isHidden()) return;
    Pbar->show();
    CmdCancel->show();
}

void XqDbGrid::PintarAvance() {
    avanceDesde_ = Ahora();
    if (!barraPedida_) return;
    MostrarAvance();
    if (Pbar->isVisible()) Pbar->repaint();
}

void XqDbGrid::OcultarAvance() {
    barraPedida_ = false;
    CmdCancel->hide();
    Pbar->hide();
}

void XqDbGrid::CargarPaginas() {
    EmpezarAvance(30);
    barraPedida_ = true;
    // Shown for the whole load, Cancel with it; drawn only as said above.
    MostrarAvance();
    PicMsg->hide();
    if (cancelarCarga_) return;
    // A count still running belongs to a view no longer shown.
    if (!cuentaValida_) CancelarCuenta();
    cargaFallida_ = false;
    sqlConsulta_ = consulta_.Sentencia(vista_, filtro_, OrdenParaCarga(), valoresConsulta_);
    const int tam = std::max(1, pageSize_);
    const bool despues = !cuentaValida_ && contarDespues && consulta_.Paginable();
    if (despues && paginaActual_ <= 1) {
        // The page first; the rows are counted once it shows (or when a
        // page number is asked for), so a large query opens at once.
        cuentaPendiente_ = true;
        if (paginaActual_ < 1) paginaActual_ = 1;
        ultimaPagina_ = paginaActual_;
        ArmarListaPaginas(paginaActual_);
        MostrarPagina();
        lblPaginas->setText(QStringLiteral(" Página %1 de ...").arg(paginaActual_));
        OcultarAvance();
        if (cargaFallida_) {
            cuentaPendiente_ = false;
            return;
        }
        if (paginaActual_ == 1 && filasPagina_ < tam) {
            // The whole view fits on its first page: that is the count.
            cuentaPendiente_ = false;
            cantidadRegistros_ = filasPagina_;
            cuentaValida_ = true;
            if (cantidadRegistros_ == 0 && !filtro_.Vacio()) {
                // A search that finds nothing is dropped.
                filtro_ = FiltroGrilla();
                cuentaValida_ = false;
                CargarPaginas();
                return;
            }
            ArmarListaPaginas(1);
            ultimaPagina_ = 1;
            const QSignalBlocker b(cboPagSelect);
            MostrarPagina();
            return;
        }
        if (filasPagina_ == 0) {
            CompletarCuenta(); // past the end: count now and show the last page
            return;
        }
        IniciarCuenta();
        return;
    }
    // A later page (a search or "Actualizar" typed there) is counted first:
    // the page it asks for may lie past the new end, and reading it would
    // walk every match to return nothing. Counted, the page is clamped and
    // read once, by its keys, from the nearer end.
    if (!cuentaValida_) {
        cuentaPendiente_ = false;
        if (!(despues ? ContarEnCompania() : Contar())) {
            cargaFallida_ = true;
            OcultarAvance();
            return;
        }
        if (cuentaValida_ && cantidadRegistros_ == 0 && !filtro_.Vacio()) {
            filtro_ = FiltroGrilla();
            sqlConsulta_ = consulta_.Sentencia(vista_, filtro_, OrdenParaCarga(), valoresConsulta_);
            if (despues) ContarEnCompania(); else Contar();
        }
    }
    Avance(70);
    const qint64 paginas = (cantidadRegistros_ + tam - 1) / tam;
    ArmarListaPaginas(paginas);
    Avance(90);
    if (paginaActual_ > paginas) paginaActual_ = int(paginas);
    ultimaPagina_ = int(paginas);
    Avance(100);
    MostrarPagina();
    OcultarAvance();
}

ContadorGrilla* XqDbGrid::Contador() {
    ConexionDatos& c = gConexion();
    if (!c.Conectado()) return nullptr;
    const QString cadena = c.CadenaConexion();
    if (!contador_ || conexionContador_ != cadena) {
        contador_.reset();
        contador_ = std::make_unique<ContadorGrilla>(c);
        connect(contador_.get(), &ContadorGrilla::Contado, this, &XqDbGrid::AlContar);
        conexionContador_ = cadena;
    }
    return contador_->Disponible() ? contador_.get() : nullptr;
}

void XqDbGrid::IniciarCuenta() {
    ContadorGrilla* k = consulta_.Paginable() ? Contador() : nullptr;
    if (!k) {
        QTimer::singleShot(0, this, &XqDbGrid::CompletarCuenta);
        return;
    }
    pedidoCuenta_ = k->Pedir(consulta_.SentenciaCuenta(filtro_), filtro_.valores, consulta_.AjustesLectura(filtro_));
}

void XqDbGrid::CancelarCuenta() {
    if (pedidoCuenta_ != 0 && contador_) contador_->Cancelar();
    pedidoCuenta_ = 0;
}

void XqDbGrid::AlContar(quint64 pedido, qint64 filas, bool ok, const QString&) {
    if (pedido == 0 || pedido != pedidoCuenta_ || !cuentaPendiente_) return;
    pedidoCuenta_ = 0;
    cuentaPendiente_ = false;
    if (ok) {
        cantidadRegistros_ = filas;
        cuentaValida_ = true;
    } else if (!Contar()) {
        return; // counted here again, so a failure is shown as before
    }
    AplicarCuenta();
}

void XqDbGrid::CompletarCuenta() {
    if (!cuentaPendiente_) return;
    cuentaPendiente_ = false;
    const quint64 pedido = pedidoCuenta_;
    pedidoCuenta_ = 0;
    qint64 filas = 0;
    if (pedido != 0 && contador_ && contador_->Esperar(pedido, &filas)) {
        cantidadRegistros_ = filas;
        cuentaValida_ = true;
    } else if (!Contar()) {
        return;
    }
    AplicarCuenta();
}

void XqDbGrid::AplicarCuenta() {
    if (cantidadRegistros_ == 0 && !filtro_.Vacio()) {
        filtro_ = FiltroGrilla();
        cuentaValida_ = false;
        contarDespues = false;
        CargarPaginas();
        contarDespues = true;
        return;
    }
    const int tam = std::max(1, pageSize_);
    const qint64 paginas = (cantidadRegistros_ + tam - 1) / tam;
    ArmarListaPaginas(paginas);
    ultimaPagina_ = int(std::max<qint64>(paginas, 1));
    if (paginaActual_ > paginas) {
        // The page asked for is past the end: show the last one.
        paginaActual_ = int(std::max<qint64>(paginas, 1));
        MostrarPagina();
        return;
    }
    const QSignalBlocker b(cboPagSelect);
    MostrarPagina();
}

void XqDbGrid::CargarPagina(int cual) {
    CompletarCuenta();
    if (cual > ultimaPagina_ || cual < 1) return;
    paginaActual_ = cual;
    lblPaginas->setText(QStringLiteral(" Página %1 de %2").arg(paginaActual_).arg(ultimaPagina_));
    cboPagSelect->setCurrentIndex(cual - 1);
    MostrarPagina();
}

QVector<OrdenColumna> XqDbGrid::OrdenParaCarga() const { return ordenSent_ == 0 ? QVector<OrdenColumna>() : orden_; }

QString XqDbGrid::NombreColumnaGrid(int col) const {
    const int i = IndiceConsulta(col);
    return i < 0 ? QString() : consulta_.Columnas()[i].nombre;
}

int XqDbGrid::IndiceConsulta(int colGrid) const {
    if (colGrid < 1 || colGrid > vista_.size()) return -1;
    return vista_[colGrid - 1];
}

void XqDbGrid::ArmarOrderBy() {
    columnaOrden_ = MsFlexGrid->Col();
    if (ordenSent_ == 3) {
    } else if (ordenSent_ == 0) {
        orden_.clear();
        if (!SqlGrilla::Contiene(sql_, QStringLiteral("Order by"))) {
            orderBy_.clear();
        } else {
            // An "Order by" with no blank before it (after a line break)
            // leaves the text as it was.
            const QString host = consulta_.TextoOrdenHost();
            if (!host.isEmpty()) orderBy_ = host;
        }
    } else if (ordenSent_ == 1 || ordenSent_ == 2) {
        // The ordinal column sorts nothing: the first column of the query stands in.
        if (IndiceConsulta(columnaOrden_) < 0) columnaOrden_ = 1;
        const int i = IndiceConsulta(columnaOrden_);
        if (i >= 0) {
            // The text names the expression behind the column's alias, as
            // the query writes it; the page is ordered by the column itself.
            const QString e = mapaAlias_.EquiCampo(u'[' + consulta_.Columnas()[i].nombre + u']', false);
            const QString d = ordenSent_ == 2 ? QStringLiteral(" Desc ") : QStringLiteral(" Asc ");
            if (order_ == 1 || orderBy_.trimmed().isEmpty()) {
                orderBy_ = QStringLiteral(" Order by ") + e + d;
                orden_ = {OrdenColumna{consulta_.Columnas()[i].nombreSql, ordenSent_ == 2, QString()}};
            } else {
                // The column leaves the list wherever it stands and goes
                // last with its new direction.
                for (const QString& dir : {QStringLiteral(" Asc"), QStringLiteral(" Desc")})
                    for (const QString& t : {e + dir + QStringLiteral(" ,"), QStringLiteral(", ") + e + dir + u' ',
                                             QStringLiteral(", ") + e + dir, u' ' + e + dir + u' ', u' ' + e + dir})
                        orderBy_ = SqlGrilla::ReemplazarTodo(orderBy_, t, QString());
                orderBy_ += (orderBy_.trimmed().compare(QLatin1String("Order by"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral(" ")
                                 : QStringLiteral(", ")) +
                            e + d;
                orden_ = OrdenDelTexto(orderBy_);
            }
        }
    }
    StatusBar1->setText(QStringLiteral(" Orden: ") + orderBy_);
}

void XqDbGrid::CargarGrid() {
    EmpezarAvance(10);
    ArmarOrderBy();
    // A paged statement names its key: "ID" when the host named none.
    if (primaryKey_.isEmpty() && !SqlGrilla::Contiene(sql_, QStringLiteral(" join ")) &&
        !SqlGrilla::Contiene(sql_, QStringLiteral(" group by ")))
        primaryKey_ = QStringLiteral("ID");
    Avance(30);
    // The window waits on the read without painting: when the last read was
    // slow (or none was timed yet), the bar is drawn before this one starts.
    if (lecturaLenta_) PintarAvance();
    PaginaGrilla pagina;
    const qint64 desde = qint64(std::max(paginaActual_, 1) - 1) * std::max(1, pageSize_);
    const qint64 lectura = Ahora();
    const Desenlace d = EjecutarPaso("CargarGrid", [&] {
        pagina = consulta_.Pagina(vista_, filtro_, OrdenParaCarga(), desde, std::max(1, pageSize_),
                                  cuentaValida_ ? cantidadRegistros_ : 0, formatDate_);
    });
    lecturaLenta_ = Ahora() - lectura > 100;
    if (d != Desenlace::Hecho) {
        cargaFallida_ = true;
        return; // the page on screen stays
    }
    filasPagina_ = pagina.Filas();
    Avance(60);
    QStringList encabezados{QString()};
    const auto& cols = consulta_.Columnas();
    for (int i : vista_) encabezados << cols[i].nombre;
    QVector<int> anchos;
    if (anchoColFijo_)
        for (int c = 0; c < MsFlexGrid->Cols(); ++c) anchos << MsFlexGrid->ColWidth(c);
    // Column 0 is the row number, shown by the model (AsignarOrdinal).
    QVector<CeldaFlex> bloque;
    MsFlexGrid->Modelo()->Cargar(encabezados, pagina.celdas, pagina.columnas, 1, &bloque);
    // The texts the page replaced are released off the window's thread.
    if (pagina.celdas.size() >= 256) LiberarAparte(std::move(pagina.celdas));
    if (!bloque.isEmpty()) LiberarAparte(std::move(bloque));
    for (int c = 1; c < encabezados.size(); ++c) {
        const TipoColumna t = cols[vista_[c - 1]].tipo;
        if (t == TipoColumna::Entero || t == TipoColumna::Decimal)
            MsFlexGrid->Modelo()->FijarAlineacion(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (anchoColFijo_ && anchos.size() == MsFlexGrid->Cols())
        for (int c = 0; c < anchos.size(); ++c) MsFlexGrid->SetColWidth(c, anchos[c]);
    Avance(70);
    if (!anchoColFijo_) AjustarColumnas();
    Avance(80);
    SincronizarControles();
    Avance(90);
    AsignarOrdinal();
    Avance(100);
    cancelarCarga_ = false;
    int pagina_ = paginaActual_;
    emit PageLoaded(pagina_);
    paginaActual_ = pagina_;
    Avance(0);
}

void XqDbGrid::Inicializa() {
    try { MsFlexGrid->Clear(); } catch (...) {}
    setEnabled(false);
    txtEdit->clear();
    txtEdit->hide();
    ordenSent_ = 3;
    try { AplicarEstiloForm(this, true); } catch (...) {}
}
