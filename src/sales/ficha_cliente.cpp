/*
 * Lets the user edit a third party and its customer data in one window: the third party is the
 * master dataset, and the customer row, supplier row, branches and contacts hang from it by
 * TERC_NIT. The constructor declares the datasets, lays out the editors over them and sets the
 * defaults and row checks; abra_ficha then opens the data and calls reglas, which ties field rules
 * to the opened fields. Those rules carry a change onwards: a district brings its accounts and
 * sub-zones, a sub-zone its contact frequencies, a city its neighbourhoods. The dependent lists
 * are read again through lea_barrios, lea_subzonas and lea_subcanales whenever the parent value
 * may have moved. Missing data is looked for by revise_faltantes, mail goes out through
 * envie_correo and the copy to other places through replique.
 */
#include "sales/ficha_cliente.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "sales/panel_dias.h"
#include "sales/replica_cliente.h"
#include "shell/fdm.h"
#include "shell/lista_fija.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <tuple>

namespace {

// Pairs of third-party account field and the district column that feeds it. The column names do
// not follow one pattern (TERC_CTAVENTA against ZONA_CTAVENTAS), so each pair is spelled out. Both
// loops in reglas run over this table: one puts the account check on the first element, the other
// copies the second into the first, so the order within a pair matters.
const char* const kCuentasZona[5][2] = {{"TERC_CTACLIENTE", "ZONA_CTACLIENTE"},
                                        {"TERC_CTAVENTA", "ZONA_CTAVENTAS"},
                                        {"TERC_CTARTFTE", "ZONA_CTARTFTE"},
                                        {"TERC_CTARTIVA", "ZONA_CTARIVA"},
                                        {"TERC_CTARTICA", "ZONA_CTARICA"}};

// Text made only of blanks counts as empty, so a field holding spaces is treated as missing by the
// checks and is filled by the defaults at post.
bool vacio(const ds::Field& f) { return f.asString().trimmed().isEmpty(); }

// Opens `clase` when the receivables right `opcion` is granted.
void abra_con_derecho(QWidget* dueno, int opcion, const char* clase) {
    // Without the right nothing opens and the user sees the refusal text over `dueno`.
    if (fdm->valide_acceso(QStringLiteral("CARTERA"), opcion)) ventanas::abra(QString::fromLatin1(clase));
    else kit::dialogs::information(terceros::rechazo(), dueno);
}

} // namespace

// The settings are read in the initializer list because the body hands them to cree_editores. The
// body goes from datasets to editors to row handlers, since each step uses pointers set by the one
// before. It opens no dataset itself: abra_ficha does that, and the rules on single fields wait in
// reglas until then.
TMarcoCliente::TMarcoCliente(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo)
    : TMarcoMaestro(parent, nombre, titulo), ajustes(terceros::Ajustes::lea()), nuevo_(nuevo) {
    // With unified codes the collector is the vendor: the collector box is disabled further down,
    // and the VEND_COD rules in reglas write COBR_COD in the customer row and in the branches.
    unificados = fdm->configuracion(L("CARTERA"), L("COMISIONES"), L("UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES")) ==
                 QLatin1String("SI");
    // Used only as the starting value of CLIE_DETALLE in a new customer row (valores_cliente); the
    // check box on the classification tab can still change it for one customer.
    detalle = fdm->configuracion(L("FACTURACION"), L("FACTURAS"),
                                 L("BUSCAR FACTURAS POR DETALLE DEL CLIENTE EN LUGAR DE POR VENDEDOR")) == QLatin1String("SI");
    editar_tras_fallo = true;

    // `maestro` and CTercero are the same dataset. The SQL text of this one and of its four
    // details is taken from the datasets of fdmter, so a change to the query there reaches this
    // window as well.
    maestro = CTercero = datos("CTercero", fdmter->TTercero->commandText());
    CTercero->setParam("NIT", QString());
    CCliente = datos("CCliente", fdmter->TCliente->commandText());
    CCliente->setMaster(CTercero, "TERC_NIT");
    CProveedor = datos("CProveedor", fdmter->TProveedor->commandText());
    CProveedor->setMaster(CTercero, "TERC_NIT");
    CSucursales = datos("CSucursales", fdmter->TSucursalescli->commandText());
    CSucursales->setMaster(CTercero, "TERC_NIT");
    CContactos = datos("CContactos", fdmter->TContactos->commandText());
    CContactos->setMaster(CTercero, "TERC_NIT");
    // One record over the tabs: a customer field typed before the tax id or the name starts
    // the customer row without storing the third party, whose checks belong to the save.
    CTercero->setPostsForDetails(false);

    // Empty when the session has no branch. The queries below add their filter only when it has
    // text, and the :SUCU parameter is given its value after all of them exist.
    const QString sucursal = condicion_sucursal();
    // Both conditions are needed: with branch 0 the text in `sucursal` is empty, and the zones
    // query would end up with a WHERE followed by nothing.
    const bool zonas_por_agencia =
        fdm->sucursal != 0 &&
        fdm->configuracion(L("CARTERA"), L("GENERAL"), L("FILTRAR ZONAS DE CARTERA POR AGENCIAS")) == QLatin1String("SI");
    CTipoid = datos("CTipoid", "SELECT * FROM TIPO_ID ORDER BY TIID_NOM");
    CCiudades = datos("CCiudades", "SELECT * FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM");
    CPaises = datos("CPaises", fdmter->TPaises->commandText());
    CZonas = datos("CZonas", L("SELECT * FROM ZONAS") + (zonas_por_agencia ? L(" WHERE ") + sucursal : QString()) +
                                 L(" ORDER BY ZONA_ID"));
    // The parent value is set by lea_subzonas from the customer row. Sub-zone codes are looked up
    // together with their district, so the list must never mix the sub-zones of two districts.
    CSubzonas = datos("CSubzonas", "SELECT * FROM SUBZONA WHERE ZONA_ID = :ZONA ORDER BY SUBZ_COD");
    CSubzonas->setParam("ZONA", QString());
    CAgencias = datos("CAgencias", "SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID");
    CCanales = datos("CCanales", "SELECT * FROM CANAL ORDER BY CANA_COD");
    CSubcanales = datos("CSubcanales", "SELECT * FROM SUBCANAL WHERE CANA_COD = :CANAL ORDER BY SUBC_COD");
    // The channel is passed as a null value, not as text, until a customer row supplies one;
    // lea_subcanales uses the same null when there is no row.
    CSubcanales->setParam("CANAL", fb::Value());
    CGrupos = datos("CGrupos", "SELECT * FROM GRUPO_CARTERA ORDER BY GRCA_COD");
    // Only active vendors are offered. The branch filter is appended with AND because the state
    // filter already opened the WHERE; the price lists below have no filter of their own and start
    // theirs with WHERE.
    CVendedores = datos("CVendedores", L("SELECT * FROM VENDEDORES WHERE VEND_ESTADO = 'A'") +
                                           (sucursal.isEmpty() ? QString() : L(" AND ") + sucursal) +
                                           L(" ORDER BY VEND_NOMBRE"));
    CCobradores = datos("CCobradores", L("SELECT * FROM COBRADORES WHERE COBR_ESTADO = 'S'") +
                                           (sucursal.isEmpty() ? QString() : L(" AND ") + sucursal) +
                                           L(" ORDER BY COBR_NOM"));
    CListas = datos("CListas", L("SELECT * FROM LISTA_PRECIOS") + (sucursal.isEmpty() ? QString() : L(" WHERE ") + sucursal) +
                                   L(" ORDER BY LIPR_COD"));
    CRutas = datos("CRutas", "SELECT RUTA_ID, RUTA_NOM FROM RUTAS_ENTREGA ORDER BY RUTA_NOM");
    CDescuentos = datos("CDescuentos", "SELECT DCTO_ID, DCTO_NOMBRE FROM DESCUENTOS ORDER BY DCTO_ID");
    CRelaciones = datos("CRelaciones", "SELECT CORE_ID, CORE_NOM FROM CONTACTOS_RELACION WHERE CORE_ACTIVO = 'S' "
                                       "ORDER BY CORE_NOM");
    CConceptos = lista_fija(this, "CConceptos", terceros::conceptos());
    for (ds::ClientDataset* d : {CZonas, CVendedores, CCobradores, CListas})
        if (!sucursal.isEmpty()) d->setParam("SUCU", fdm->sucursal);

    // ---- the third party
    FTercero = formulario(CTercero);
    // The rows below place ENit, EDv, CBTipoid, the name boxes and CBCiudad without creating them,
    // so this call has to stay ahead of them.
    cree_editores(FTercero, CTipoid, CCiudades, ajustes, nuevo_);
    auto* datos_tercero = new kit::FormLayout;
    datos_tercero->setRowsPerColumn(8);   // two columns: the tabs keep their room
    datos_tercero->addRow("Identificación:", en_fila({ENit, new QLabel("DV:", this), EDv}));
    datos_tercero->addRow("Tipo:", CBTipoid);
    datos_tercero->addRow("Razon social:", ENombre);
    datos_tercero->addRow("1er. apellido:", EApellido1);
    datos_tercero->addRow("2do. apellido:", EApellido2);
    datos_tercero->addRow("1er. nombre:", ENombre1);
    datos_tercero->addRow("2do. nombre:", ENombre2);
    datos_tercero->addRow("Dirección notifica:", FTercero->text("TERC_DIR", {}, "EDireccion"));
    datos_tercero->addRow("Ciudad:", en_fila({CBCiudad, tres_puntos("BCiudad", [] { ventanas::abra("Tfciudades"); })}));
    datos_tercero->addRow("País:", en_fila({FTercero->lookup("PAIS_ID", CPaises, "PAIS_ID", "PAIS_NOM", {}, "CBPais"),
                                            tres_puntos("BPais", [] { ventanas::abra("Tfpaises"); })}));
    datos_tercero->addRow("Teléfonos:", FTercero->text("TERC_TEL", {}, "ETelefono"));
    datos_tercero->addRow("Celular:", en_fila({FTercero->text("TERC_CEL", {}, "ECelular"), new QLabel("Fax:", this),
                                               FTercero->text("TERC_FAX", {}, "EFax")}));
    datos_tercero->addRow("Contacto/Razón social:", FTercero->text("TERC_CONTACTO", {}, "EContacto"));
    datos_tercero->addRow("e-mail:", en_fila({FTercero->text("TERC_EMAIL", {}, "EEmail"),
                                              tres_puntos("BCorreo", [this] { envie_correo(false); })}));
    // Decides which of two editors is shown for each neighbourhood: free text or a pick from the
    // BARRIOS table. Any value other than TEXTO selects the table.
    barrios_texto = fdm->configuracion(L("CARTERA"), L("CLIENTES"),
                                       L("MANEJAR BARRIOS COMO TABLA CONFIGURABLE O COMO CAMPO DE TEXTO LIBRE")) ==
                    QLatin1String("TEXTO");
    // One list serves both the main and the delivery neighbourhood, so the delivery box offers the
    // neighbourhoods of the third party's city too.
    CBarrios = datos("CBarrios", "SELECT * FROM BARRIOS WHERE CIUD_COD = :CIUD ORDER BY BARR_NOMBRE");
    CBarrios->setParam("CIUD", QString());
    // The customer form is created in the middle of the third party's rows because the
    // neighbourhood code lives in the customer row (CLIE_CODBARRIO), while its free text lives in
    // the third party (TERC_BARRIO).
    FCliente = formulario(CCliente);
    EBarrio = FTercero->text("TERC_BARRIO", {}, "EBarrio");
    CBBarrio = FCliente->lookup("CLIE_CODBARRIO", CBarrios, "BARR_ID", "BARR_NOMBRE", {}, "CBBarrio");
    datos_tercero->addRow("Barrio:", en_fila({EBarrio, CBBarrio}));
    cuerpo()->addLayout(datos_tercero);

    // ---- invoice and delivery instructions, the delivery address, order conditions: above the tabs
    auto* entrega = new QFormLayout;
    entrega->addRow("Instrucciones factura/entrega:", FCliente->text("CLIE_INSTRUCCIONES", {}, "EInstrucciones"));
    entrega->addRow("Dirección entrega:", FCliente->text("CLIE_DIRE", {}, "EDireccionE"));
    EBarrioE = FCliente->text("CLIE_BARRIOE", {}, "EBarrioE");
    CBBarrioE = FCliente->lookup("CLIE_CODBARRIOE", CBarrios, "BARR_ID", "BARR_NOMBRE", {}, "CBBarrioE");
    entrega->addRow("Barrio:", en_fila({EBarrioE, CBBarrioE}));
    entrega->addRow("Condiciones pedidos:", FCliente->text("CLIE_PEDIDOS", {}, "EPedidos"));
    cuerpo()->addLayout(entrega);
    // Both editors of each pair exist and stay bound to their own fields; only their visibility
    // differs. The setting can therefore be changed without touching the layout, and the hidden
    // field keeps what it held.
    for (QWidget* e : {EBarrio, EBarrioE}) e->setVisible(barrios_texto);
    for (QWidget* l : {static_cast<QWidget*>(CBBarrio), static_cast<QWidget*>(CBBarrioE)}) l->setVisible(!barrios_texto);

    // ---- the customer row, by tab
    PCPestanas = new QTabWidget(this);
    PCPestanas->setObjectName("PCPestanas");
    // Adds a page and returns its layout, already installed on the page. Tabs appear in the order
    // of these calls, so moving a block of rows that starts with a call also moves its tab.
    auto pestana = [this](const char* titulo, const char* nombre) {
        auto* w = new QWidget(PCPestanas);
        w->setObjectName(QString::fromLatin1(nombre));
        PCPestanas->addTab(w, QString::fromUtf8(titulo));
        return new QFormLayout(w);
    };
    QFormLayout* cartera = pestana("Cartera", "TSCartera");
    cartera->addRow("Cód./Referen.:", FCliente->text("CLIE_COD", {}, "ECodigo"));
    cartera->addRow("Cupo crédito:", en_fila({FCliente->number("CLIE_CUPO", {}, "ECupo"), new QLabel("Calificación:", this),
                                              FCliente->number("CLIE_CALIFICA", {}, "ECalifica")}));
    cartera->addRow("Lista precios:", en_fila({FCliente->lookup("LIPR_COD", CListas, "LIPR_COD", "LIPR_NOM", {}, "CBLista"),
                                               tres_puntos("BListas", [] { ventanas::abra("Tflistprecios"); })}));
    CBCobrador = FCliente->lookup("COBR_COD", CCobradores, "COBR_COD", "COBR_NOM", {}, "CBCobrador");
    // The box still shows the code, which the VEND_COD rule writes for the user.
    CBCobrador->setEnabled(!unificados);
    cartera->addRow("Cobrador:", en_fila({CBCobrador, tres_puntos("BCobradores", [] { ventanas::abra("Tfcobrador"); })}));
    cartera->addRow("Dias credito:", en_fila({FCliente->number("CLIE_DIAS", {}, "EDias"), new QLabel("Bloqueo:", this),
                                              FCliente->number("CLIE_DIASBLOQ", {}, "EBloqueo")}));
    cartera->addRow("Descuento:", en_fila({FCliente->lookup("CLIE_DSCTO", CDescuentos, "DCTO_ID", "DCTO_NOMBRE", {},
                                                            "CBDescuento"),
                                           tres_puntos("BDescuentos", [] { ventanas::abra("Tfdescuentos"); }),
                                           new QLabel("Dscto máx.:", this), FCliente->number("CLIE_DTOMAX", {}, "EDtomax")}));
    cartera->addRow("Cliente desde:", en_fila({FCliente->date("CLIE_FECHA", {}, "EClienteDesde"),
                                               new QLabel("Aniversario:", this),
                                               FCliente->date("CLIE_ANIV", {}, "EAniversario"),
                                               new QLabel("Ult.compra:", this),
                                               FCliente->date("CLIE_ULTVTA", {}, "EUltcompra")}));
    // The button pointer is stored in the member while the row is being built, so BCorreoCartera
    // is valid from here on and not before.
    cartera->addRow("mail cartera:", en_fila({FCliente->text("CLIE_MAILCART", {}, "EMailCartera"),
                                              BCorreoCartera = tres_puntos("BCorreoCartera", [this] { envie_correo(true); })}));
    cartera->addRow("Inst. Cartera:", FCliente->text("CLIE_INSTCARTERA", {}, "EInstCartera"));
    // The field stores the code on the left of each pair, not the caption, so captions can be
    // reworded but the codes must stay as saved rows hold them.
    cartera->addRow(FCliente->choice("CLIE_FPAGO", "Formas pago:",
                                     {{"0", "Todas"}, {"1", "Todos menos cheque"}, {"2", "Solo efectivo"}}, "RGFormaPago",
                                     kit::Form::Detached));
    cartera->addRow(en_fila({FCliente->check("CLIE_RESALTAR", "Resaltar en rep.cartera", "S", "N", "CHResaltar", kit::Form::Detached),
                             FCliente->check("CLIE_CONTADO", "Cliente de contado", "S", "N", "CHContado", kit::Form::Detached)}));
    QFormLayout* sucursales = pestana("Sucursales", "TSSucursales");
    GSucursales = rejilla(CSucursales, "GSucursales", {}, false);
    // The order of this list fixes the column numbers that the double-click handler below relies
    // on.
    for (auto [c, t] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CLCU_COD", "Código"}, {"CLSU_NOMBRE", "Nombre"}, {"CLSU_REF", "Ref."}, {"CLIE_CALIFICA", "Calif."},
             {"ZONA_ID", "Distrito"}, {"SUBZ_COD", "Zona"}, {"CLSU_SECTOR", "Sector"}, {"CLSU_SUBSECT", "Subsector"},
             {"CLSU_MICROSECT", "Microsector"}, {"CLSU_DIR", "Dirección"}, {"CLSU_BARRIO", "Barrio"},
             {"CLSU_CIUDAD", "Ciudad"}, {"CLSU_TEL", "Teléfono"}, {"VEND_COD", "Vendedor"}, {"COBR_COD", "Cobrador"},
             {"LIPR_COD", "Lista"}, {"CLSU_VISITA", "Orden V."}, {"GRCA_COD", "Grupo"}, {"CLSU_SUBCENTRO", "Subcen."}})
        GSucursales->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 70);
    sucursales->addRow(GSucursales);
    // Counting from 0, columns 6 to 8 are CLSU_SECTOR, CLSU_SUBSECT and CLSU_MICROSECT, and only
    // these open the sectors window. A column inserted before them in the list above means moving
    // both limits: one more column at the front would make them 7 and 9.
    doble_clic(GSucursales, [](int columna) {
        if (columna < 6 || columna > 8) return false;
        ventanas::abra("Tfsectores");
        return true;
    });
    QFormLayout* clasificacion = pestana("Clasificación", "TSClasificacion");
    // The district, channel and group buttons ask for a receivables right first (60, 60 and 69);
    // the other buttons beside lists open their window directly.
    clasificacion->addRow("Distrito:", en_fila({FCliente->lookup("ZONA_ID", CZonas, "ZONA_ID", "ZONA_NOM", {}, "CBZona"),
                                                tres_puntos("BZonas", [this] { abra_con_derecho(this, 60, "Tfzonas"); })}));
    clasificacion->addRow("Zona:", FCliente->lookup("SUBZ_COD", CSubzonas, "SUBZ_COD", "SUBZ_NOM", {}, "CBSubzona"));
    clasificacion->addRow("Agencia:", FCliente->lookup("SUCU_ID", CAgencias, "SUCU_ID", "SUCU_NOMBRE", {}, "CBAgencia"));
    clasificacion->addRow("Canal", en_fila({FCliente->lookup("CLIE_CANAL", CCanales, "CANA_COD", "CANA_NOM", {}, "CBCanal"),
                                            tres_puntos("BCanales", [this] { abra_con_derecho(this, 60, "Tfcanal"); })}));
    clasificacion->addRow("Subcanal:",
                          FCliente->lookup("CLIE_SUBCANAL", CSubcanales, "SUBC_COD", "SUBC_NOM", {}, "CBSubcanal"));
    clasificacion->addRow("Tipo:", en_fila({FCliente->lookup("GRCA_COD", CGrupos, "GRCA_COD", "GRCA_NOMBRE", {}, "CBGrupo"),
                                            tres_puntos("BGrupos", [this] { abra_con_derecho(this, 69, "TfGrupsCart"); })}));
    // The vendor (label, list and button) goes on "Cartera" or on "Clasificación" by setting.
    const bool vendedor_en_cartera =
        fdm->configuracion(L("CARTERA"), L("CLIENTES"), L("MOSTRAR VENDEDOR EN PESTAÑA DE CARTERA O CLASIFICACION")) ==
        QLatin1String("CARTERA");
    (vendedor_en_cartera ? cartera : clasificacion)
        ->addRow("Vendedor:", en_fila({FCliente->lookup("VEND_COD", CVendedores, "VEND_COD", "VEND_NOMBRE", {}, "CBVendedor"),
                                       tres_puntos("BVendedores", [] { ventanas::abra("Tfvendedores"); })}));
    clasificacion->addRow("Ruta", en_fila({FCliente->lookup("CLIE_RUTA", CRutas, "RUTA_ID", "RUTA_NOM", {}, "CBRuta"),
                                           tres_puntos("BRutas", [] { ventanas::abra("Tfrutas"); })}));
    clasificacion->addRow("Secuencias de contacto",
                          en_fila({new QLabel("Llamada:", this), FCliente->number("CLIE_SECUENCIALL", {}, "ESecLlamada"),
                                   new QLabel("Visita:", this), FCliente->number("CLIE_SECUENCIAV", {}, "ESecVisita"),
                                   new QLabel("Entrega:", this), FCliente->number("CLIE_SECUENCIAE", {}, "ESecEntrega")}));
    clasificacion->addRow(en_fila({FCliente->check("CLIE_CODOBL", "Código obigatorio", "S", "N", "CHCodobl", kit::Form::Detached),
                                   FCliente->check("CLIE_DETALLE", "Preguntar detalle identificación", "S", "N",
                                                   "CHDetalle", kit::Form::Detached)}));
    QFormLayout* contactos = pestana("Contactos", "TSContactos");
    // Contacts are typed straight into the grid. Their item number has no column here because
    // onNewRecord of CContactos supplies it.
    GContactos = rejilla(CContactos, "GContactos", {}, false);
    for (auto [c, t] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TECC_IDENTIFICA", "Identificación"}, {"TECC_NOMBRE", "Nombre"}, {"CORE_ID", "Relación"},
             {"TECC_CARGO", "Cargo"}, {"TECC_TELEFONOS", "Teléfonos"}, {"TECC_DIR", "Dirección"},
             {"TECC_EMAIL", "e-mail"}, {"TECC_FAX", "Fax"}, {"TECC_CEL", "Móvil"}, {"TECC_ANIVERSARIO", "Aniversario"}})
        GContactos->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 80);
    // The relationship is picked from the active types and shown by its name.
    GContactos->columnByField("CORE_ID")->setLookupList(CRelaciones, "CORE_ID", "CORE_NOM").setLookupShowsName();
    contactos->addRow(GContactos);
    auto* relaciones = new QPushButton("Relaciones", this);
    relaciones->setObjectName("BRelaciones");
    connect(relaciones, &QPushButton::clicked, this, [this] { acciones([] { ventanas::abra("Tftiporela"); }); });
    contactos->addRow(relaciones);
    QFormLayout* impuestos = pestana("Impuestos", "TSImpuestos");
    impuestos->addRow("Porcentaje retención:", en_fila({FCliente->number("CLIE_RTEFTE", {}, "ERtefte"),
                                                       new QLabel("Base mínima:", this),
                                                       FCliente->number("CLIE_RTFTEBASE", {}, "EBaseRtfte")}));
    impuestos->addRow("Porcentaje ReteIVA:", FCliente->number("CLIE_RTEIVA", {}, "ERteiva"));
    impuestos->addRow("Porcentaje ReteICA:", en_fila({FCliente->number("CLIE_RTEICA", {}, "ERteica"),
                                                     new QLabel("Base mínima:", this),
                                                     FCliente->number("CLIE_RTICABASE", {}, "EBaseRtica")}));
    impuestos->addRow("Porcentaje Ret CREE:", FCliente->number("CLIE_RTCREE", {}, "ERtcree"));
    impuestos->addRow(FCliente->check("CLIE_EXENTO", "Exento de IVA", "S", "N", "CHExento", kit::Form::Detached));
    impuestos->addRow("Actividad económica:", FTercero->text("TERC_ACTIVIDAD", {}, "EActividad"));
    impuestos->addRow("Concepto SDH:", FTercero->lookup("TERC_CONCSH", CConceptos, "CODIGO", "NOMBRE", {}, "CBConceptoSDH"));
    // Each account of the local books beside its NIIF one.
    QFormLayout* contabilizacion = pestana("Contabilización", "TSContabilizacion");
    // Heads the two columns of boxes below. The empty label keeps the headings over the boxes
    // instead of over the captions.
    contabilizacion->addRow(QString(), en_fila({new QLabel("Dec.2649", this), new QLabel("NIIF", this)}));
    // Each box takes its field name as its object name too, so a column renamed here changes both.
    for (auto [local, niif, t] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"TERC_CTACLIENTE", "TERC_CTACLIENIIF", "Tercero:"},
             {"TERC_CTAVENTA", "TERC_CTAVTANIIF", "Ventas:"},
             {"TERC_CTARTFTE", "TERC_CTARFTENIIF", "R. fuente:"},
             {"TERC_CTARTIVA", "TERC_CTARIVANIIF", "R. I.V.A.:"},
             {"TERC_CTARTICA", "TERC_CTARICANIIF", "R. ICA:"},
             {"TERC_CTARCREE", "TERC_CTARCREENIIF", "Retención CREE:"}})
        contabilizacion->addRow(QString::fromUtf8(t),
                                en_fila({FTercero->text(QString::fromLatin1(local), {}, QString::fromLatin1(local)),
                                         FTercero->text(QString::fromLatin1(niif), {}, QString::fromLatin1(niif))}));
    // A double click on these picks from the chart, starting at what the box holds.
    for (const char* c : {"TERC_CTACLIENTE", "TERC_CTACLIENIIF", "TERC_CTARCREE"})
        doble_clic(FTercero->editor(QString::fromLatin1(c)), [this, c] {
            // What is being typed has to reach the field first, because the account chooser is
            // given the field, not the box. When the typing cannot be committed the chooser stays
            // closed.
            if (kit::commitTyping(this)) fdmcnt->elija_cuenta(CTercero->field(c), false, this);
        });
    QFormLayout* adicionales = pestana("Adicionales", "TSAdicionales");
    // The captions of the additional fields come from settings, in this order.
    auto caption = [this](const QString& propiedad) { return fdm->configuracion(L("CRM"), L("PROSPECTOS"), propiedad); };
    adicionales->addRow(caption(L("NOMBRE CAMPO DE TEXTO1")), FCliente->text("CLIE_CAMPO1", {}, "ECampo1"));
    adicionales->addRow(caption(L("NOMBRE CAMPO DE TEXTO2")), FCliente->text("CLIE_CAMPO2", {}, "ECampo2"));
    adicionales->addRow(caption(L("NOMBRE CAMPO DE TEXTO3")), FCliente->text("CLIE_CAMPO3", {}, "ECampo3"));
    adicionales->addRow(caption(L("NOMBRE CAMPO DE FECHA1")), FCliente->date("CLIE_FECHA", {}, "EFecha1"));
    adicionales->addRow(caption(L("NOMBRE CAMPO NUMERICO1")), FCliente->number("CLIE_MONTO1", {}, "EMonto1"));
    adicionales->addRow(caption(L("NOMBRE CAMPO NUMERICO2")), FCliente->number("CLIE_MONTO2", {}, "EMonto2"));
    // Counts along with the settings in the loop, so the third one, NOMBRE CAMPO CHECK3, captions
    // CLIE_CHECK3 in a box named CHCheck3. Reordering the list would put captions on the wrong
    // fields.
    int marca = 0;
    for (const char* propiedad : {"NOMBRE CAMPO CHECK1", "NOMBRE CAMPO CHECK2", "NOMBRE CAMPO CHECK3",
                                  "NOMBRE CAMPO CHECK4", "NOMBRE CAMPO CHECK5", "NOMBRE CAMPO CHECK6"}) {
        ++marca;
        adicionales->addRow(FCliente->check(QStringLiteral("CLIE_CHECK%1").arg(marca), caption(L(propiedad)),
                                            QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("CHCheck%1").arg(marca), kit::Form::Detached));
    }
    adicionales->addRow("Observaciones", FTercero->memo("TERC_OBS", {}, "EObservaciones"));
    cuerpo()->addWidget(PCPestanas, 1);
    // Handed to replica_cliente::replique, which is called from replique().
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);
    auto* programacion = new QPushButton(L("Programación Contactos"), this);
    programacion->setObjectName("BProgramacion");
    clasificacion->addRow(programacion);
    PDias = new PanelDias(this);
    PDias->hide();
    // Runs when the user accepts the days panel. The customer row may not exist yet, so
    // inicie_cliente starts one; edit() is then skipped, because an appended row is already in
    // edit state and a second call is not needed. The three masks are stored as whole numbers in
    // the row and saved with it.
    PDias->al_continuar = [this](const PanelDias::Mascaras& m) {
        inicie_cliente();
        if (!CCliente->isEditing()) CCliente->edit();
        CCliente->field("CLIE_LLAMADA") = m.llamada;
        CCliente->field("CLIE_VISITA") = m.visita;
        CCliente->field("CLIE_ENTREGA") = m.entrega;
    };
    connect(programacion, &QPushButton::clicked, this, [this] {
        acciones([this] {
            // Without a customer row there is nothing to read, so the panel starts with all three
            // masks at 0.
            const bool fila = CCliente->isActive() && !CCliente->isEmpty();
            PDias->muestre({fila ? int(CCliente->field("CLIE_LLAMADA").asInt()) : 0,
                            fila ? int(CCliente->field("CLIE_VISITA").asInt()) : 0,
                            fila ? int(CCliente->field("CLIE_ENTREGA").asInt()) : 0});
        });
    });

    // ---- defaults and row rules
    CTercero->onNewRecord = [this](ds::ClientDataset& d) {
        // A third party created here is a customer from the start; its other roles start as N and
        // can be turned on elsewhere. The document type J set below is the one regla_tipo treats
        // as a company.
        d.field("TERC_CLIE") = "S";
        for (const char* f : {"TERC_PROV", "TERC_CONDUCTOR", "TERC_EMPL", "TERC_TRANS", "TERC_ADMINI", "TERC_EXENTO",
                              "TERC_SIMPLIFICA"})
            d.field(f) = "N";
        d.field("TERC_ESTADO") = "S";
        d.field("TERC_USUARIO") = fdm->usuario;
        d.field("TERC_TIPOID") = "J";
        d.field("PAIS_ID") = "169";
        // Without a default city in the settings the field stays null and the user has to choose
        // one, since revise_faltantes asks for it.
        if (!ajustes.ciudad.isEmpty()) d.field("CIUD_COD") = ajustes.ciudad;
        // Contacts are numbered per third party, so the next one added gets item 1 again.
        item_contacto = 0;
        // Needed even when no default city was set: the field rule then does not run, and the list
        // would keep the neighbourhoods of the previous third party.
        lea_barrios();
    };
    // Builds the full name from its parts, surnames first, only when no name was typed: RUIZ,
    // DIAZ, ANA and MARIA give "RUIZ DIAZ ANA MARIA". A name already present is left as it is,
    // even if the parts are changed later.
    CTercero->beforePost = [](ds::ClientDataset& d) {
        if (!vacio(d.field("TERC_NOM"))) return;
        const QString apellido1 = d.field("TERC_APELLIDO1").asString(), apellido2 = d.field("TERC_APELLIDO2").asString(),
                      nombre1 = d.field("TERC_NOMBRE1").asString(), nombre2 = d.field("TERC_NOMBRE2").asString();
        // With all four parts blank the code below would store a single space as the name;
        // returning here leaves the field as it was.
        if ((apellido1 + apellido2 + nombre1 + nombre2).trimmed().isEmpty()) return;
        QString nombre = apellido1 + u' ';
        if (!apellido2.isEmpty()) nombre += apellido2 + u' ';
        if (!nombre1.isEmpty()) nombre += nombre1 + u' ';
        if (!nombre2.isEmpty()) nombre += nombre2;
        d.field("TERC_NOM") = nombre;
    };
    // The defaults sit in a method of their own; see valores_cliente.
    CCliente->onNewRecord = [this](ds::ClientDataset& d) { valores_cliente(d); };
    CSucursales->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("TERC_NIT") = CTercero->field("TERC_NIT").value();
        d.field("CLSU_CIUDAD") = CTercero->field("TERC_CIU").value();
        // Vendor and collector are copied only if there is a customer row to read; otherwise they
        // stay empty and the post tries again.
        if (CCliente->isActive() && !CCliente->isEmpty()) {
            d.field("VEND_COD") = CCliente->field("VEND_COD").value();
            d.field("COBR_COD") = CCliente->field("COBR_COD").value();
        }
        d.field("CLSU_ACTIVO") = "S";
    };
    // Completes a branch row just before it is stored. Doing it at this point, and not when the
    // row is added, lets the branch pick up values typed in the third party in the meantime.
    CSucursales->beforePost = [this](ds::ClientDataset& d) {
        // A branch without a code is not stored: the row is dropped, and the Abort ends the post
        // that was under way so that it does not go on with a cancelled row.
        if (vacio(d.field("CLCU_COD"))) {
            d.cancel();
            throw ds::Abort();
        }
        const std::pair<const char*, const char*> de_tercero[] = {
            {"CLSU_NOMBRE", "TERC_NOM"}, {"CLSU_DIR", "TERC_DIR"}, {"CLSU_CIUDAD", "TERC_CIU"}, {"CLSU_TEL", "TERC_TEL"}};
        // Only blank fields are filled, so an address or telephone typed for the branch wins over
        // the third party's.
        for (auto [s, t] : de_tercero)
            if (vacio(d.field(s))) d.field(s) = CTercero->field(t).value();
        const bool con_cliente = CCliente->isActive() && !CCliente->isEmpty();
        // VEND_COD comes first on purpose or not, but the order has an effect: with unified codes
        // its rule also fills COBR_COD, which is then no longer blank at the next turn. The
        // district is supplied only here, not when the row is added.
        for (const char* c : {"VEND_COD", "COBR_COD", "ZONA_ID"})
            if (con_cliente && vacio(d.field(c))) d.field(c) = CCliente->field(c).value();
    };
    CContactos->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("TERC_NIT") = CTercero->field("TERC_NIT").value();
        // Incremented before use, so the first contact after a reset gets 1, the next 2. A contact
        // that is cancelled leaves a gap; the number is not handed out again.
        d.field("TECC_ITEM") = ++item_contacto;
    };
    // The lists of the district's zones and the channel's sub-channels follow the row.
    connect(CCliente, &ds::ClientDataset::rowChanged, this, [this](int) {
        // A null field means that the change is not tied to one column, so both lists are checked.
        // For a named field only its own list is, which keeps typing in other boxes from causing
        // queries.
        const ds::Field* f = CCliente->changedField();
        if (!f || f->name() == QLatin1String("ZONA_ID")) lea_subzonas();
        if (!f || f->name() == QLatin1String("CLIE_CANAL")) lea_subcanales();
    });
    // Moving to another customer row, or loading the data again, can change district and channel
    // without any field being edited, so both signals below need this as well as rowChanged.
    auto relea = [this] {
        lea_subzonas();
        lea_subcanales();
    };
    connect(CCliente, &ds::ClientDataset::dataReset, this, relea);
    connect(CCliente, &ds::ClientDataset::currentRowChanged, this, relea);
}

// A row with SUCU_ID 0 belongs to every branch: branch 3 is offered the rows of 3 and of 0. When
// the session itself has branch 0 no condition is returned and everything is offered. Whoever uses
// the text must also supply the :SUCU parameter.
QString TMarcoCliente::condicion_sucursal() const {
    return fdm->sucursal != 0 ? L("(SUCU_ID = :SUCU OR SUCU_ID = 0)") : QString();
}

// Passes the lookup lists and the loading steps to the base window. CBarrios is left out of the
// lists because lea_barrios opens it with the right city at the end.
bool TMarcoCliente::abra_ficha(QSize tamano, const std::function<void()>& inicio) {
    return abra(tamano, {CTipoid, CCiudades, CPaises, CZonas, CSubzonas, CAgencias, CCanales, CSubcanales, CGrupos,
                         CVendedores, CCobradores, CListas, CRutas, CDescuentos, CRelaciones},
                [&] {
                    // The order matters: the rules are attached to the fields of the opened
                    // dataset, and `inicio` runs after them so that the values it sets go through
                    // the rules. The dependent lists come last, when city, district and channel
                    // have their final values.
                    CTercero->open();
                    reglas();
                    if (inicio) inicio();
                    lea_barrios();
                    lea_subzonas();
                    lea_subcanales();
                });
}

// Reads the lists again so that entries added in the windows opened from here can be picked. Lists
// that were not open are left closed.
void TMarcoCliente::refresque_listas() {
    for (ds::ClientDataset* d : {CZonas, CCanales, CDescuentos, CVendedores, CCobradores, CGrupos, CRelaciones})
        if (d->isActive()) {
            d->close();
            d->open();
        }
    // Zones and sub-channels added in the windows opened from here are offered too.
    zona_leida_.reset();
    // Forgetting the last parent value is what forces the new read: the district and channel are
    // usually still the same, and lea_hijos would otherwise keep the rows it has.
    canal_leido_.reset();
    lea_subzonas();
    lea_subcanales();
}

// Fills a new customer row. It reads the tax id from the third party, so a customer row started
// before the tax id is typed gets an empty one at this point.
void TMarcoCliente::valores_cliente(ds::ClientDataset& d) {
    for (const char* f : {"CLIE_EXENTO", "CLIE_RESALTAR", "CLIE_CODOBL"}) d.field(f) = "N";
    d.field("CLIE_ESTADO") = "A";
    d.field("TERC_NIT") = CTercero->field("TERC_NIT").value();
    // The customer's own code starts equal to the tax id and can be changed on the first tab.
    d.field("CLIE_COD") = CTercero->field("TERC_NIT").value();
    for (const char* f : {"CLIE_RTEIVA", "CLIE_RTEICA", "CLIE_RTEFTE", "CLIE_VISITA", "CLIE_LLAMADA", "CLIE_ENTREGA"})
        d.field(f) = 0;
    // The default price list, else the one the list stands on.
    fb::Value lista;
    // With lists 1, 2 (marked S) and 3 and the cursor on 3, the result is 2; with none marked it
    // is 3. If the list is closed or empty, `lista` stays null and so does the field.
    if (CListas->isActive() && !CListas->isEmpty()) {
        lista = CListas->field("LIPR_COD").value();
        // The search moves the cursor of a dataset that the price list box also uses, so its
        // position is kept and restored afterwards.
        const ds::ClientDataset::Bookmark marca = CListas->bookmark();
        for (CListas->first(); !CListas->eof(); CListas->next())
            if (CListas->field("LIPR_PREDET").asString() == QLatin1String("S")) {
                // The first marked list in code order wins if several carry the mark.
                lista = CListas->field("LIPR_COD").value();
                break;
            }
        CListas->gotoBookmark(marca);
    }
    d.field("LIPR_COD") = lista;
    d.field("CLIE_DETALLE") = detalle ? "S" : "N";
}

// Makes sure there is a customer row to write to. It does nothing if a row exists or one is
// already being entered, because a second append would begin another row for the same third party.
void TMarcoCliente::inicie_cliente() {
    if (!CCliente->isActive()) return;
    if (CCliente->isEmpty() && !CCliente->isEditing()) CCliente->append();
}

// Attaches the rules that run when a field changes. Assigning onChange replaces the handler a
// field had, so a field that needs two actions must chain them, as the city does below.
void TMarcoCliente::reglas() {
    CTercero->field("TERC_TIPOID").onChange = [this](ds::Field& f) { regla_tipo(f.asString()); };
    // Has to come before the next assignment, which captures the handler found on CIUD_COD and
    // calls it without testing it.
    terceros::regla_ciudad(*CTercero, *CCiudades);
    // The city's neighbourhoods follow the city.
    CTercero->field("CIUD_COD").onChange = [this, ciudad = CTercero->field("CIUD_COD").onChange](ds::Field& f) {
        // The earlier city rule goes first, then the neighbourhoods are read for the city the
        // field ends up with.
        ciudad(f);
        lea_barrios();
    };
    for (const auto& c : kCuentasZona)
        CTercero->field(c[0]).onChange = [this](ds::Field& f) { fdmcnt->revise_cuenta(f, false, this); };
    // Copies the five accounts of the chosen district to the third party, replacing what was
    // there; an account that is empty in the district empties the third party's as well. An
    // unknown or blank district changes nothing.
    CCliente->field("ZONA_ID").onChange = [this](ds::Field& f) {
        // locate does two jobs: it tells whether the district exists and leaves CZonas on its row,
        // from which the loop reads the accounts.
        if (f.asString().isEmpty() || !CZonas->locate("ZONA_ID", f.value())) return;
        for (const auto& c : kCuentasZona) {
            const fb::Value cuenta = CZonas->field(c[1]).value();
            // The change happened in the customer row, so the third party may still be in browse
            // state and has to be put into edit before it is written.
            if (!CTercero->isEditing()) CTercero->edit();
            CTercero->field(c[0]) = cuenta;
        }
    };
    CCliente->field("SUBZ_COD").onChange = [this](ds::Field& f) {
        if (f.asString().isEmpty()) return;
        // The district is part of the key: the same sub-zone code can exist in several districts,
        // so the customer's ZONA_ID has to be set before the sub-zone is picked.
        fb::Statement st(fdm->Velmora, L("select subz_visita, subz_llamada, subz_entrega from subzona where zona_id = ? "
                                         "and subz_cod = ?"));
        st.bind(0, CCliente->field("ZONA_ID").asString());
        st.bind(1, f.asString());
        st.execute();
        if (!st.next()) return;
        // Follows the column order of the select: visit, call, delivery. Changing one without the
        // other would swap the frequencies.
        const char* destino[3] = {"CLIE_VISITA", "CLIE_LLAMADA", "CLIE_ENTREGA"};
        // A null leaves the customer's own value alone. A sub-zone holding 5, null and 3 sets
        // CLIE_VISITA to 5 and CLIE_ENTREGA to 3 and does not touch CLIE_LLAMADA.
        for (int i = 0; i < 3; ++i)
            if (!st.value(i).isNull()) CCliente->field(destino[i]) = st.value(i);
    };
    CCliente->field("VEND_COD").onChange = [this](ds::Field& f) {
        if (unificados) CCliente->field("COBR_COD") = f.value();
    };
    CSucursales->field("COBR_COD").onChange = [this](ds::Field& f) {
        revise_codigo_sucursal(f, "select count(cobr_cod) from COBRADORES where cobr_estado = 'S' and cobr_cod = ?",
                               L("El cobrador indicado no existe, no esta activo o no esta asociado a la agencia."));
    };
    // The vendor is checked before it is copied to the collector. A rejected code has been cleared
    // by then, so the test for an empty text keeps the collector as it was.
    CSucursales->field("VEND_COD").onChange = [this](ds::Field& f) {
        revise_codigo_sucursal(f, "select count(vend_cod) from vendedores where vend_estado = 'A' and vend_cod = ?",
                               L("El vendedor indicado no existe, no esta activo o no esta asociado a la agencia."));
        if (unificados && !f.asString().isEmpty()) CSucursales->field("COBR_COD") = f.value();
    };
    CSucursales->field("ZONA_ID").onChange = [this](ds::Field& f) {
        revise_codigo_sucursal(f, "select count(zona_id) from zonas where zona_id = ?",
                               L("La zona indicada no existe o no esta asociada a la agencia."));
    };
}

// Checks a code typed in a branch row and clears it, with a warning, if no valid row has it. `sql`
// must be a count with one question mark and must end inside its WHERE, because the branch
// condition is added with "and".
void TMarcoCliente::revise_codigo_sucursal(ds::Field& f, const char* sql, const QString& mensaje) {
    // Also ends the second round: clearing the field below can run its rule again, and the now
    // empty value stops here instead of warning twice.
    if (f.asString().trimmed().isEmpty()) return;
    QString texto = QString::fromLatin1(sql);
    // The values follow the order of the question marks: for vendor 12 in branch 4 they are 12 and
    // then 4.
    std::vector<fb::Value> valores{f.value()};
    if (fdm->sucursal != 0) {
        texto += L(" and ((SUCU_ID = ?) OR (SUCU_ID = 0))");
        valores.push_back(fdm->sucursal);
    }
    if (fdm->Velmora.scalar(texto, valores).toInt() > 0) return;
    kit::dialogs::warning(mensaje, this);
    f.clear();
}

// Only J means a company; every other type is handled as a person. For a company the name parts
// are cleared, so that leftover surnames are not stored beside the company name.
void TMarcoCliente::regla_tipo(const QString& tipo) {
    if (tipo.isEmpty()) return;
    const bool natural = tipo != QLatin1String("J");
    if (!natural)
        for (const char* parte : terceros::kPartesNombre) CTercero->field(parte).clear();
    partes_segun_tipo(*CTercero, false);
    // The first type seen comes from loading or from the defaults, not from the user, so it does
    // not move the focus. Later changes take the user to the first box to fill: the first surname
    // for a person, the name for a company.
    const bool mueve = !primer_tipo_;
    primer_tipo_ = false;
    if (mueve) (natural ? EApellido1 : ENombre)->setFocus();
}

// Reports the first thing missing and returns false, or returns true without a message. The third
// party's own checks go first; `con_nit` is passed on to them, and `con_vendedor` says whether a
// vendor is required.
bool TMarcoCliente::revise_faltantes(bool con_nit, bool con_vendedor) {
    const terceros::Falta falta = terceros::revise_tercero(*CTercero, con_nit);
    QString mensaje = terceros::mensaje(falta);
    if (mensaje.isEmpty()) {
        // If there is no customer row, each of its fields counts as missing. A third party with a
        // city but no customer row is therefore stopped with the message about the collector.
        const bool con_cliente = CCliente->isActive() && !CCliente->isEmpty();
        auto falta_cliente = [&](const char* campo) { return !con_cliente || vacio(CCliente->field(campo)); };
        if (vacio(CTercero->field("CIUD_COD"))) mensaje = L("Falta ingresar la Ciudad");
        else if (falta_cliente("COBR_COD")) mensaje = L("Falta ingresar el Cobrador");
        else if (con_vendedor && falta_cliente("VEND_COD")) mensaje = L("Falta ingresar el vendedor");
        else if (falta_cliente("ZONA_ID")) mensaje = L("Falta ingresar la Zona");
    }
    if (mensaje.isEmpty()) return true;
    kit::dialogs::warning(mensaje, this);
    return false;
}

// The mail window takes no arguments: tax id, message id and kind of mail are left in fdm, so they
// must be set before it is opened.
void TMarcoCliente::envie_correo(bool cartera) {
    fdm->nit_correo = CTercero->field("TERC_NIT").asString();
    // toInt gives 0 for a vendor code that is not a number, the same value used when there is no
    // main window.
    fdm->id_mensaje_correo = fprincipal ? fprincipal->vendedor.toInt() : 0;
    fdm->correo_cartera = cartera;
    if (!cartera || !fprincipal) {
        ventanas::abra("Tfenviocorreo");
        return;
    }
    // The receivables mail goes out in the customer's vendor's name, for this mail only.
    struct Vendedor {
        // The current vendor is saved when the object is created, before it is replaced below, and
        // put back by the destructor. This also holds if opening the window throws, so the session
        // cannot be left under the customer's vendor.
        QString antes = fprincipal->vendedor;
        ~Vendedor() { fprincipal->vendedor = antes; }
    } vendedor;
    // Without a customer row the vendor is empty for this mail, not the session's own.
    fprincipal->vendedor = CCliente->isActive() && !CCliente->isEmpty() ? CCliente->field("VEND_COD").asString() : QString();
    ventanas::abra("Tfenviocorreo");
}

// Does nothing unless replication is active. An error while copying is shown through ENoManejada
// and goes no further, so the caller carries on as if the copy had been made and gets no result to
// test.
void TMarcoCliente::replique() {
    if (!replica_cliente::activa()) return;
    const QString nit = CTercero->field("TERC_NIT").asString();
    try {
        replica_cliente::replique(nit, Panel1);
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

void TMarcoCliente::lea_barrios() {
    // A third party still being entered counts as a row, so its city is used before it is first
    // stored.
    const bool fila = CTercero->isActive() && (!CTercero->isEmpty() || CTercero->isEditing());
    // The parameter is changed while the list is closed and takes effect on opening. Unlike the
    // two lists below, this one is read on every call, with no memory of the last city.
    CBarrios->close();
    CBarrios->setParam("CIUD", fila ? CTercero->field("CIUD_COD").asString() : QString());
    CBarrios->open();
}

namespace {

// Reads `lista` again for the parent value `valor` of the customer row, unless it was
// last read for that value.
void lea_hijos(ds::ClientDataset* lista, const char* parametro, const fb::Value& valor, std::optional<fb::Value>& leido) {
    // Three things must hold to skip the query: something was read before, it was for the same
    // parent, and the list is still open. Going between two customers of district 05 costs no
    // query; going to one of district 07 does.
    if (leido && *leido == valor && lista->isActive()) return;
    leido = valor;
    lista->close();
    lista->setParam(QString::fromLatin1(parametro), valor);
    lista->open();
}

} // namespace

void TMarcoCliente::lea_subzonas() {
    const bool fila = CCliente->isActive() && (!CCliente->isEmpty() || CCliente->isEditing());
    // The district is compared as text, so a null district and an absent row lead to the same
    // value and do not cause a second read.
    lea_hijos(CSubzonas, "ZONA", fila ? fb::Value(CCliente->field("ZONA_ID").asString()) : fb::Value(QString()),
              zona_leida_);
}

void TMarcoCliente::lea_subcanales() {
    const bool fila = CCliente->isActive() && (!CCliente->isEmpty() || CCliente->isEditing());
    // The channel keeps the type it has in the field, and a missing row is represented by null.
    lea_hijos(CSubcanales, "CANAL", fila ? CCliente->field("CLIE_CANAL").value() : fb::Value(), canal_leido_);
}

// Shows or hides the whole form row of an editor, caption included. The search climbs from the
// editor through its parents and stops at the window; if no form layout holds any of them, nothing
// changes.
void TMarcoCliente::fila_visible(QWidget* editor, bool visible) {
    // The row's field is the editor itself or the row of boxes (en_fila) that holds it.
    for (QWidget* w = editor; w && w != this; w = w->parentWidget())
        for (QFormLayout* f : findChildren<QFormLayout*>())
            if (f->indexOf(w) >= 0) {
                // Everything sharing the row goes with it: for ECupo the match is the box holding
                // both editors, so the Calificación box is hidden too.
                f->setRowVisible(w, visible);
                return;
            }
}
