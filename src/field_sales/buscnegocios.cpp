/*
 * Finds sales projects and leads to consulting, creating and voiding them or to their documents.
 * The number of the chosen project goes to the other windows through fdmfact->negocio_elegido. The
 * order of the list is held in orden_, set by the search button or a title click and read by
 * antes_de_buscar when the statement is built. Voiding takes one or two steps: anule() acts at
 * once, or shows the reason panel and leaves the work to continue_razon(), and both paths end in
 * opere().
 */
#include "field_sales/buscnegocios.h"

#include "field_sales/negocios.h"
#include "purchasing/panel_razon.h"
#include "sales/fdmfact.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

VELMORA_REGISTRE_VENTANA(Tfbuscnegocios)

namespace {

// The join condition already opens the where clause, so a search condition is added with " and ".
const char* const kBase = "select prvt_numero, prvt_fecini, prvt_nit, t.terc_nom, prvt_nombre, grvt_id, lnvt_id, "
                          "prvt_anulado from proyectos_ventas p, terceros t where p.prvt_nit = t.terc_nit";

// The column each option searches and the one it orders by.
struct Opcion {
    const char* busca;
    const char* ordena;
};
// The date is searched as text, so that part of it can be typed, but ordered by the column itself.
// The rows follow the order of the radio buttons, because the search button uses one index for
// both.
const Opcion kOpciones[] = {{"prvt_numero", "prvt_numero"},
                            {"cast(prvt_fecini as varchar(10))", "prvt_fecini"},
                            {"terc_nom", "terc_nom"},
                            {"prvt_nombre", "prvt_nombre"}};

} // namespace

Tfbuscnegocios::Tfbuscnegocios(QWidget* parent)
    : TMarcoBusqueda(parent, "Fbuscnegocios", "Búsqueda de Proyectos/Negocios") {
    barra = barra_busqueda({{"RBNumero", "&Número", kOpciones[0].busca},
                            {"RBFecha", "&Fecha", kOpciones[1].busca},
                            {"RBTercero", "&Tercero", kOpciones[2].busca},
                            {"RBDescripcion", "&Descripción", kOpciones[3].busca}},
                           2, "Buscar por", "Buscar e&n cualquier posición", true);
    CBFiltros = new QCheckBox("Habilitar filtros", this);
    CBFiltros->setObjectName("CBFiltros");
    barra.marcas->addWidget(CBFiltros);
    // "&Buscar" orders by the searched column.
    disconnect(barra.buscar, &QPushButton::clicked, this, nullptr);
    // The button's earlier connection to this window is dropped first, so a click runs one search,
    // and orden_ is set before busque() builds the statement from it.
    connect(barra.buscar, &QPushButton::clicked, this, [this] {
        for (size_t i = 0; i < barra.opciones.size(); ++i)
            if (barra.opciones[i]->isChecked()) orden_ = QString::fromLatin1(kOpciones[i].ordena);
        busque();
    });

    PRazon = new PanelRazon(this);
    PRazon->con_motivos();
    cuerpo()->addWidget(PRazon);
    connect(PRazon->BContinuar, &QPushButton::clicked, this, [this] { continue_razon(); });

    // No statement is given here; antes_de_buscar supplies the first one when the opening step
    // calls busque().
    resultados({}, "Proyectos");
    DBGridEh1->addColumn("PRVT_NUMERO", "Número", 70);
    DBGridEh1->addColumn("PRVT_FECINI", "Fecha", 75);
    DBGridEh1->addColumn("PRVT_NIT", "Nit", 90);
    DBGridEh1->addColumn("TERC_NOM", "Cliente", 180);
    DBGridEh1->addColumn("GRVT_ID", "Grupo", 55);
    DBGridEh1->addColumn("LNVT_ID", "Linea", 55);
    DBGridEh1->addColumn("PRVT_NOMBRE", "Descripción", 200);
    DBGridEh1->addColumn("PRVT_ANULADO", "Anul.", 40).setCheckBox();
    DBGridEh1->setIncrementalSearch(true);
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    // orden_ is not cleared afterwards, so the column goes on ordering the list until another
    // title or the search button replaces it.
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) {
        orden_ = c.fieldName().toLower();
        relea("PRVT_NUMERO");
    };
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    // A double click picks; Enter and F4 consult.
    disconnect(DBGridEh1, &QAbstractItemView::doubleClicked, this, nullptr);
    // While the filter row is shown a double click picks nothing. An empty list gives an empty
    // number, and then the window stays open and negocio_elegido is left as it was.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (DBGridEh1->filterRowVisible()) return;
        acciones([this] {
            const QString numero = actual("PRVT_NUMERO");
            if (numero.isEmpty()) return;
            fdmfact->negocio_elegido = numero;
            closeWindow();
        });
    });
    modo_consulta("Tfconsnegocio", &fdmfact->negocio_elegido, "PRVT_NUMERO");

    separe();
    BAnular = boton("F3:Anular", "BAnular", [this] { anule(); }, Qt::Key_F3);
    BConsultar = boton("F4:Consultar", "BConsultar", [this] { acepte(); }, Qt::Key_F4);
    BNuevo = boton("F5:Nuevo", "BNuevo", [] { ventanas::abra("Tfnvonegocio"); });
    BDocumentos = boton("F8:Documentos", "BDocumentos", [this] {
        const QString numero = actual("PRVT_NUMERO");
        if (numero.isEmpty()) return;
        fdmfact->negocio_elegido = numero;
        ventanas::abra("Tfdocxnegocio");
    });
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    // This binding confirms the voiding, and acts only while the reason panel is open.
    bindKey(Qt::Key_F5, [this] {
        if (!PRazon->isHidden()) continue_razon();
    });
    // Esc works in layers: with the reason panel open it only puts the panel away, and the next
    // one closes the window.
    bindKey(Qt::Key_Escape, [this] {
        if (!PRazon->isHidden()) PRazon->hide();
        else closeWindow();
    });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { barra.texto->setFocus(); });

    // With orden_ at prvt_fecini the text ends in "order by prvt_fecini desc, prvt_numero desc",
    // so projects of the same date come with the highest number first. The order is descending
    // whichever column is chosen.
    antes_de_buscar = [this] {
        QString sql = QString::fromLatin1(kBase);
        const QString condicion = condicion_busqueda(true);
        if (!condicion.isEmpty()) sql += " and " + condicion;
        resultado->setCommandText(sql + " order by " + orden_ + " desc, prvt_numero desc");
    };
    // Read again on each return to the window, because the windows opened from here can change the
    // projects; activations during construction are ignored.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) relea("PRVT_NUMERO");
        });
    });
    abra({}, {criterios}, [this] { busque(); });
}

// The right is checked first, and a refusal closes the window. When a reason is required nothing
// is voided here: the panel opens and its continue button or F5 carries on.
void Tfbuscnegocios::anule() {
    if (!fdm->valide_acceso("FACTURACION", 52)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        closeWindow();
        return;
    }
    if (PanelRazon::requerida()) {
        PRazon->muestre();
        return;
    }
    opere(false);
}

// Without a motive the user is told and the panel stays open, with nothing voided.
void Tfbuscnegocios::continue_razon() {
    if (PRazon->motivo().isNull()) {
        kit::dialogs::information(PanelRazon::kRazon, this);
        return;
    }
    opere(true);
    // Cleared only after opere(), which reads the reason from the panel.
    PRazon->MRazon->clear();
    PRazon->hide();
}

// The project is the current row at this moment, so after the reason panel it is the row selected
// on confirming, not necessarily the one selected when F3 was pressed. Without con_razon an empty
// reason is passed on.
void Tfbuscnegocios::opere(bool con_razon) {
    acciones([&] {
        negocios::Razon razon;
        if (con_razon) razon = {PRazon->razon(), PRazon->motivo(), true};
        negocios::anule({actual("PRVT_NUMERO"), actual("TERC_NOM"), actual("PRVT_ANULADO")}, razon, this);
    });
    // Outside acciones(), as its own step, so the list shows what the database holds after the
    // attempt.
    relea("PRVT_NUMERO");
}
