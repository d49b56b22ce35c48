// The family's popup menus, one line per item, read by FrmMenus.
//   M|name|caption                      a top-level menu
//   I|name|caption|action|flags         an item
//   -|flags                             a separator line
//   >|name|caption ... <                a submenu header and its end
//   A|name|placeholder|tag|flags        an item array replying the element's tag
//   A|name|placeholder|caption|flags    ... replying its trimmed caption
// Actions: "=word" stores the word, "=" the empty text, "." does nothing.
// Flags: S hides the form after storing, K marks itself checked,
// C starts checked, H starts hidden.
#include "frm_menus.h"

// Supplies the whole menu tree as one constant text, which Construir() cuts at line ends and then
// at "|", so neither can be part of a caption. Position carries meaning: a line belongs to the
// last M above it, or to the innermost ">" not yet closed, and items appear in the order written.
// The bytes are decoded as UTF-8, so the file must keep that encoding for the accented captions
// and for replies such as "IconosPequeños". Being a raw string, it takes no escapes: a backslash
// would show up in the menu as it is.
const char* FrmMenus::Tabla() {
    // Names are keys with case and underscores counted: MNU_EmergenteXV and MNU_Emergente_XV are
    // two menus, and repeating a name would make look-ups find the later entry. Replies are passed
    // on letter for letter, so "seleccionar_todas" and "SeleccionarTodas" differ, and a Cancelar
    // line may give an empty text or a word, depending on its menu. With "=Aprobar|CK" the item
    // starts checked, replies "Aprobar" and is still checked after being chosen. Separators have
    // no name: the hidden one before MNU_Emergente_XV_VerAsiento can be reached only through its
    // menu's list of actions.
    return R"(M|mnu_Emergente|Emergente
I|MNU_Emergente_Eliminar|Eliminar|=Eliminar|S
-|
I|MNU_Emergente_Ejecutar|Ejecutar|=Ejecutar|S
-|
I|MNU_Emergente_Cancelar|Cancelar|=|S
M|MNU_EmergenteII|EmergenteII
I|MNU_EmergenteII_Consultar|Consultar - Visualizar|=Consultar|S
-|
I|MNU_EmergenteII_Reimprimir|Reimprimir|=Reimprimir|S
-|
I|MNU_EmergenteII_Cancelar|Cancelar|.|S
M|MNU_EmergenteIII|EmergenteIII
A|MNU_EmergenteIII_Tecnicos|(Tecnico)|caption|S
-|
I|MNU_EmergenteIII_Cancelar|Cancelar|=|S
M|MNU_EmergenteIV|EmergenteIV
I|MNU_EmergenteIV_Editar|&Editar Solicitud|=EditarSolicitud|
-|
I|MNU_EmergenteIV_Cancelar|&Cancelar|.|
M|MNU_EmergenteV|EmergenteV
I|Mnu_EmergenteV_Citar|&Citar|=Citar|
-|
I|Mnu_EmergenteV_SeleccionarTodo|&Seleccionar Todo|=seleccionar_todas|
I|Mnu_EmergenteV_QuitarTodo|&Quitar Todo|=deseleccionar_todas|
-|
I|Mnu_EmergenteV_EditarPostulante|&Editar Ficha del Postulante|=Editar_Postulante|
-|
I|Mnu_EmergenteV_EliminarBusqueda|Eliminar Resultado Busqueda|=EliminarResultadoBusqueda|
-|
I|Mnu_EmergenteV_Cancelar|&Cancelar|=|
M|MNU_EmergenteVI|EmergenteVI
I|MNU_EmergenteVIAprobar|Aprobar|=Aprobar|CK
I|MNU_CitarEvaluar|Citar para &Evaluación|=CitarEvaluar|
-|
I|MNU_EmergenteVIAnulBActual|Anular para la Búsqueda Actual|=AnularActual|
I|MNU_EmergenteVIAnulTodaslasB|Anular para Todas las Búsquedas|=AnularTodas|
-|
I|MNU_EmergenteVIEditaPostulante|Editar la Ficha del Postulante|=EditaFichaPostulante|
-|
I|MNU_EmergenteVICAncelar|Cancelar|.|
M|MNU_EmergenteVII|EmergenteVII
I|MNU_EmergenteVII_Presentar|Presentar al Cliente|=PresentarAlCliente|
I|MNU_EmergenteVII_Contratar|Contratar|=Contratar|CK
-|
I|MNU_EmergenteVIIDescartarEsta|Descartar para esta Búsqueda|=AnularActual|
I|MNU_EmergenteVIIDescartarTodas|Descartar para Todas las Búsquedas|=AnularTodas|
-|
I|MNU_EmergenteVIIVerEntrevistas|Ver Entrevistas|=VerEntrevistas|
I|MNU_EmergenteVIIVerEvaluaciones|Ver Evaluaciones|=VerEvaluaciones|
I|MNU_VerEntrevistasEvaluaciones|Ver Entrevistas y Evaluaciones|=VerEntrevistasEvaluaciones|
-|
I|MNU_EmergenteVCancelar|Cancelar|.|
M|MNU_EmergenteVIII|EmergenteVIII
I|MNU_EmergenteVIIIBuscar|Buscar el Archivo|=Buscar|
-|
I|MNU_EmergenteVIIIAbrirArchivo|Abrir el Archivo|=Abrir|
-|
I|MNU_EmergenteVIIICancelar|Cancelar|=|
M|MNU_EmergenteIX|EmergenteIX
I|MNU_EmergenteIX_EliminarEntrevista|Eliminar Entrevista|=EliminarEntrevista|
I|MNU_EmergenteIX_EliminarEvaluacion|Eliminar Evaluación|=EliminarEvaluacion|
-|
I|MNU_EmergenteIX_Cancelar|Cancelar|=|
M|mnu_EmergenteX|EmergenteX
I|MNU_EmergenteX_Eliminar|Eliminar|=Eliminar|
-|
I|MNU_EmergenteX_Cancelar|Cancelar|.|
M|MNU_EmergenteXI|EmergenteXI
>|MNU_EmergenteXIEliminarMenu|Eliminar Menu
A|MNU_EmergenteXIMenu|(Menu)|tag|
<
-|
I|MNU_EmergenteXI_EliminarTodos|Eliminar todos los menús|=EliminarTodos|
-|
I|MNU_EmergenteXICancelar|Cancelar|=|
M|MNU_EmergenteXII|EmergenteXII
I|EmergenteXII_EditarOrden|Editar Orden|=EditarOrden|
I|EmergenteXII_FinalizarOrden|Finalizar Orden|=FinalizarOrden|
-|
I|EmergenteXII_NuevaOrden|Nueva Orden|=NuevaOrden|
I|EmergenteXII_CargarTareaDiaria|Cargar Tarea|=CargarTareasDiarias|
-|
I|EmergenteXII_CambiarFechas|Cambiar Fechas  Cronograma|=CambiarFechas|
I|EmergenteXII_CambiarCronograma|Cambiar Cronograma |=CambiarCronograma|
I|EmergenteXII_CambiarOrigen|Cambiar Comprobante Origen|=CambiarOrigen|
-|
I|EmergenteXII_CambiarEstado|Cambiar Estado|=CambiarEstado|
I|EmergenteXII_HistorialEstados|Ver Historial Estados|=HistorialEstados|
-|
I|EmergenteXII_Eliminar|Eliminar Ordenes Seleccionadas |=EliminarOrdenes|
-|
I|EmergenteXII_SeleccionarTodas|Seleccionar Todas|=SeleccionarTodas|
-|
I|EmergenteXII_Cancelar|Cancelar|=|
M|MNU_EmergenteXIII|EmergenteXIII
>|Mnu_Campos|Campos
A|Mnu_Campo|...|tag|
<
>|MNU_Operadores|Operadores
A|MNU_Operador|...|tag|
<
>|MNU_OperadoresLogicos|Operadores Lógicos
A|MNU_OperadorLogico|...|tag|
<
-|
I|MNU_EmergenteXIII_Cancelar|Cancelar|=|
M|MNU_EmergenteXIV|EmergenteXIV
I|MNU_EmergenteXIV_Agenda|Abrir Agenda|=Agenda|
I|MNU_EmergenteXIV_Sistema|Información del Sistema|=Sistema|
I|MNU_EmergenteXIV_Red|Nuevo PDV|=Red|
I|MNU_EmergenteXIV_TelvaraUpdate|Telvara Update|=TelvaraUpdate|
I|MNU_EmergenteXIV_Apagar|Apagar el Monitor|=Apagar|
-|
I|MNU_EmergenteXIV_Cancelar|Cancelar|.|
M|MNU_EmergenteXV|EmergenteXV
>|Vistas|Vistas
I|MNU_View_Icono|Icono|=Iconos|
I|MNU_View_Icono_Pequeno|Iconos Pequeños|=IconosPequeños|
I|MNU_View_Lista|Lista|=Lista|
I|MNU_View_Reporte|Reporte|=Reporte|
<
M|MNU_Emergente_XVI|Emergente_XVI
I|MNU_InsertaVentanaPersonalizada|Insertar Nueva Ventana Personalizada|=Insertar|
-|
>|MNU_EliminaVentanaPersonalizada|Eliminar Ventana Personalizada
A|MNU_VentanaPersonalizada|(Vacio...)|tag|
<
I|MNU_EmergenteXVI_Cancelar|Cancelar|=|
M|MNU_Emergente_XV|Emergente_XV
I|MNU_Emergente_XV_VerDetalle|Ver Detalle|=VerDetalle|
-|H
I|MNU_Emergente_XV_VerAsiento|Ver Asiento|=VerAsiento|H
-|
I|MNU_Emergente_XV_Cancelar|Cancelar|=|
M|MNU_EmergenteXViIIi|EmergenteXVIII
I|MNU_EmergenteXViII_LetraDefault|Establecer como Predeterminada|=EstablecerDefault|
-|
I|EmergenteXVIiI_Cancelar|Cancelar|.|
M|MNU_EmergenteXXV|EmergenteXXV
I|MNU_EmergenteXXV_Depositar|Depositar Cheques|=Depositar|
-|
I|MNU_EmergenteXXV_Cancelar|Cancelar|=|
M|MNU_EmergenteXXVI|EmergenteXXVI
I|MNU_EmergenteXXVI_Editar|Editar|=Editar|
-|
I|MNU_EmergenteXXVI_Cancelar|Cancelar|=Cancelar|
M|MNU_EmergenteXXVIII|EmergenteXXVIII
I|MNU_EmergenteXXVIICambiaImporte|Aplicar|=CambiarImporte|
-|
I|MNU_EmergenteXXVIICancelar|Cancelar|=|
M|MNU_EmergenteXXIX|EmergenteXXIX
I|MNU_EmergenteXXIXReimprimir|Reimprimir|=Reimprimir|
I|MNU_EmergenteXXIXEditarParte|Ver Parte de Consumo|=EditarParte|
-|
I|MNU_EmergenteXXIXCancelar|Cancelar|=|
M|mnu_EmergenteXXXI|EmergenteXXXI
I|MNU_EmergenteXXXIAsiento|&Ver Asiento|.|
I|MNU_EmergenteXXXIRechazar|&Rechazar|.|
-|
I|MNU_EmergenteXXXICancelar|&Cancelar|.|
M|mnu_EmergenteXXX|EmergenteXXX
I|MNU_EmergenteXXX_NoInformado|Cambiar Importe|=cambiar|
-|
I|MNU_EmergenteXXX_Cancelar|Cancelar|.|
M|mnu_emergenteXXXII|EmergenteXXXII
I|mnu_emergenteXXXII_Finalizar|&Finalizar Nota de Pedido|=NP_Finalizar|
I|mnu_emergenteXXXII_Nueva|&Nueva Nota de Pedido|=NP_Nueva|
-|
I|mnu_emergenteXXXII_Cancelar|&Cancelar|=NP_Cancelar|
M|mnu_emergenteXXXIII|EmergenteXXXIII
I|mnu_emergenteXXXIII_Finalizar|&Finalizar Tarea (Completada)|=FinalizarTarea|
I|mnu_emergenteXXXIII_Insertar|&Insertar Tarea|=Insertar|
I|mnu_emergenteXXXIII_Editar|&Editar Tarea Original|=Editar|
I|mnu_emergenteXXXIII_Usuario|Cambiar &Técnico|=CambiaTecnico|
I|mnu_emergenteXXXIII_Imprimir|&Imprimir Tarea|=Imprimir|
-|
I|Mnu_emergenteXXXIII_Cargar|Cargar &Tarea|=CargarTareasDiarias|
-|
I|mnu_emergenteXXXIII_CambiarEstado| Cambiar Estado|=CambiarEstado|
I|mnu_emergenteXXXIII_VerHistorial|Ver Historial|=HistorialEstados|
-|
I|mnu_emergenteXXXIII_Cancelar|&Cancelar|.|
M|mnu_EmergenteXXXIV|EmergenteXXXIV
I|mnu_EmergenteXXXIV_ArtSustituto|&Cargar Artículo Sustituto|=ArtSustituto|
-|
I|mnu_EmergenteXXXIV_Cancelar|Cancelar|=|
M|mnu_EmergenteXXXIIV|EmergenteXXXIIV
I|mnu_EmergenteXXXIIV_Nuevo|&Nueva Novedad|=Nuevo|
I|mnu_EmergenteXXXIIV_Edit|&Editar Novedad|=Edit|
-|
I|mnu_EmergenteXXXIIV_ConvertirTarea|&Convertir en Tarea|=ConvertirTarea|
-|
I|mnu_EmergenteXXXIIV_Cancelar|&Cancelar|=|
M|mnu_EmergenteZ1|EmergenteZ1
I|mnu_EmergenteZ1_MarcarSel|&Marcar los registros seleccionados|=MarCarSel|
-|
I|mnu_EmergenteZ1_QuitarSel|&Quitar de la conciliacion los registros seleccionados|=QuitarSel|
-|
I|mnu_EmergenteZ1_VerAsiento|&Ver detalle del Comprobante|=VerComprobante|
-|
I|mnu_EmergenteZ1_Cancelar|&Cancelar|=Cancelar|
M|mnuBriselI|EmergenteBriselI
I|mnu_BriselCopiarA|Copiar Recibo a ...|=CopiarA|
I|mnu_BriselICancelar|Cancelar|=Cancelar|
M|mnuEmergenteConcBancarias|EmergenteConcBancarias
I|mnuConcCargarAsiento|&Cargar Asiento|=Cargar|
I|mnuConcVerAsiento|&Ver Asiento|=VerAsiento|
I|mnuConcExportar|&Exportar Grilla|=Exportar|
I|mnuConcEliminar|Eliminar de Conciliación|=Eliminar|
I|mnu_ConcCancelar|Cancelar|=|
M|mnuTavolin|EmergenteTavolin
I|mnu_ImprimirComanda|Imprimir Comanda|=ImprimirComanda|
I|mnuCerrarMesa|Cerrar Mesa|=Cerrar|
I|mnu_CobrarMesa|Cobrar Mesa|=Cobrar|
I|mnu_Reservar|Reservar Mesa|=Reservar|
I|mnu_CancelarReservar|Cancelar Reserva|=CancelarReserva|
I|mnu_UnificarMesa|Unificar Mesa|=Unificar|
I|mnu_CambiarMesa|Cambiar Mesa|=CambiarMesa|
-|
I|mnuCancelar|Cancelar|=|
M|mnu_Reparto|EmergenteReparto
I|mnu_RepartoModificarNP|Modificar Pedido|=Modificar|
I|mnu_RepartoAnularNP|Anular Comprobante|=Anular|
I|mnu_RepartoGenerarRM|Generar Remito|=GenerarRM|
I|mnu_RepartoCancelar|Cancelar|=|
M|MNU_CRM|MNU_CRM
I|MNU_CRM_Reimpresion|Reimprimir Comprobante por Pantalla|=Reimpresion|
I|MNU_CRM_Cancelar_Click|Cancelar|=|
M|MENU_EMERGENTE_CONSULTA_SALDOS|EMERGENTE_CONSULTA_SALDOS
I|MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES|Detalle de Comprobantes Pendientes|=ACCESO_A_COMPROBANTES|
I|MENU_EMERGENTE_CONSULTA_CTACTE|Reporte Cuenta Corriente|=MENU_EMERGENTE_CONSULTA_CTACTE|
I|MENU_EMERGENTE_CONSULTA_CTACTERES|Reporte Cuenta Corriente Resumido|=MENU_EMERGENTE_CONSULTA_CTACTERES|
I|MENU_EMERGENTE_CONSULTA_CH_CARTERA|Consulta Cheques en Cartera|=ACCESO_A_CHEQUES_EN_CARTERA|
-|
I|MENU_EMERGENTE_CONSULTA_SALDOS_COBRANAS|Ingresar Cobranzas|=ACCESO_A_PAGOS_COBRANZAS|
-|
I|MENU_EMERGENTE_CONSULTA_SALDOS_INGRESO_A_CUENTA|Ingreso a Cuenta|=ACCESO_A_CUENTA|
I|MENU_EMERGENTE_CONSULTA_SALDOS_CRM|Ingreso a CRM del Cliente|=ACCESO_A_CRM|
-|
I|MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL|Enviar e-Mail|=MENU_EMERGENTE_CONSULTA_SALDOS_EMAIL|
-|
I|MENU_EMERGENTE_CONSULTA_SALDOS_CANCELAR|Cancelar|=|
M|MNU_EMERGENTE_RENDALIA|EMERGENTE_RENDALIA
I|MNU_EMERGENTE_RENDALIA_AGREGAR_CUOTAS|Incrementar Cuotas|=INCREMENTAR_CUOTAS|
I|MNU_EMERGENTE_RENDALIA_ANULAR|Anular Comprobante|=Rendalia_Anular|
-|
I|MNU_EMERGENTE_RENDALIA_COBRANZAS_ANTERIORES|Aplicar Cobranzas Anteriores / Pagos Parciales (CB)|=Rendalia_AplicaAnteriores|
I|MNU_EMERGENTE_RENDALIA_COBRANZAS_ANTERIORES_CBFP|Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)|=Rendalia_AplicaAnterioresCBFP|
-|
I|MNU_EMERGENTE_RENDALIA_CONSULTA_CLIENTE|Consulta Cliente|=Rendalia_ConsultaCliente|
-|
I|MNU_ConsultaPlanDePagos|Consulta Plan De Pagos|=CONSULTA_PLAN_DE_PAGOS|
I|MNU_RendaliaConsultaCancelacionCuotas|Consulta Cancelación |=CONSULTA_CANCELACION|
I|MNU_EMERGENTE_RENDALIA_Cancelar|Cancelar|.|
M|MNU_EMERGENTE_COMANDA_RESERVAS|EMERGENTE_COMANDA_RESERVAS
I|Mnu_Confirmada|Confirmada|=Confirmada|
I|Mnu_Cancelada|Cancelada|=Cancelada|
I|Mnu_AsignarMesa|Asginar Mesa|=AsignarMesa|
)";
}
