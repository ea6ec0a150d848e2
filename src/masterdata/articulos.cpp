/*
 * Lists the articles with a search by code or description and opens two small dialogs that create
 * or modify one. The windows talk through Tfdm.articulo_editar: modifique leaves the code there
 * for the modify dialog, which takes it in its constructor, and seleccione leaves the picked code
 * there before closing. The dialogs do not report back to the list; it reads again when its window
 * becomes active. Each dialog keeps one article in its own dataset.
 */
#include "masterdata/articulos.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

VELMORA_REGISTRE_VENTANA(Tfarticulos)
VELMORA_REGISTRE_VENTANA(Tfnvoarticulo)
VELMORA_REGISTRE_VENTANA(Tfedtarticulo)

namespace {

const QString kArticulo = QStringLiteral("SELECT * FROM ARTICULO WHERE ARTI_COD = :COD");

// The three boxes of both dialogs.
void campos(kit::Form* f, QLineEdit*& codigo, QLineEdit*& descripcion, QLineEdit*& unidad) {
    // The pointers come in by reference, so each dialog gets its own members filled.
    codigo = f->text("ARTI_COD", "Código:", "ECodigo");
    descripcion = f->text("ARTI_DES", "Descripción:", "EDescripcion");
    unidad = f->text("ARTI_UNIDAD", "Unidad:", "EUnidad");
    codigo->setMaximumWidth(130);
    unidad->setMaximumWidth(90);
}

} // namespace

// ==================================================================== list

Tfarticulos::Tfarticulos(QWidget* parent) : TMarco(parent, "Farticulos", "Artículos del inventario") {
    CArticulo = datos("CArticulo", "select arti_cod, arti_des, arti_unidad from articulo order by arti_cod");

    auto* por = new QGroupBox("Buscar por: ", this);
    por->setObjectName("RGBuscar");
    RBCodigo = new QRadioButton("Códig&o", por);
    RBCodigo->setObjectName("RBCodigo");
    RBDescripcion = new QRadioButton("Descri&pción", por);
    RBDescripcion->setObjectName("RBDescripcion");
    RBCodigo->setChecked(true);
    auto* pl = new QHBoxLayout(por);
    pl->addWidget(RBCodigo);
    pl->addWidget(RBDescripcion);
    CBCualquier = new QCheckBox("Buscar e&n cualquier orden", this);
    CBCualquier->setObjectName("CBCualquier");
    CBFiltros = new QCheckBox("Habilitar filtros", this);
    CBFiltros->setObjectName("CBFiltros");
    EBuscar = new QLineEdit(this);
    EBuscar->setObjectName("EBuscar");
    EBuscar->setMaxLength(60);
    BBuscar = new QPushButton("&Buscar", this);
    BBuscar->setObjectName("BBuscar");
    BBuscar->setAutoDefault(false);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(por);
    auto* checks = new QVBoxLayout;
    checks->addWidget(CBCualquier);
    checks->addWidget(CBFiltros);
    fila1->addLayout(checks);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(EBuscar, 1);
    fila2->addWidget(BBuscar);
    cuerpo()->addLayout(fila1);
    cuerpo()->addLayout(fila2);

    DBGridEh1 = rejilla(CArticulo, "DBGridEh1", "Articulos");
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->addColumn("ARTI_COD", "Código", 100);
    DBGridEh1->addColumn("ARTI_DES", "Descripción", 280);
    DBGridEh1->addColumn("ARTI_UNIDAD", "Unidad", 70);
    DBGridEh1->printOptions().pageHeader = "%[Today]";
    // Enter picks the row from the grid, so the button below is given no key of its own.
    DBGridEh1->onEnter = [this] { acciones([this] { seleccione(); }); };
    DBNavigator1 = new kit::Navigator(this, "DBNavigator1");
    DBNavigator1->setDataset(CArticulo);
    DBNavigator1->setButtons(kit::NavMoves);
    cuerpo()->addWidget(DBNavigator1);

    BNuevo = boton("F5:&Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BModificar = boton("F4:&Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BEliminar = boton("F3:&Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BSelecciona = boton("Enter:Selecciona", "BSelecciona", [this] { seleccione(); });
    BSaldos = boton("F8: Saldos", "BSaldos", [] {});

    connect(BBuscar, &QPushButton::clicked, this, [this] { busque(); });
    connect(EBuscar, &QLineEdit::returnPressed, this, [this] { busque(); });
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });
    connect(this, &kit::Window::activated, this, [this] {
        // An activation that comes before the window is built is ignored; the opening reads the
        // list itself.
        if (construida()) busque();
    });
    abra({512, 304}, {CArticulo});
}

void Tfarticulos::busque() {
    acciones([this] {
        // With "ma" typed, the free search becomes like '%ma%' and finds it anywhere; the other
        // becomes >= 'ma' and lists whatever sorts from there on, matching or not. Only the two
        // fixed column names are joined into the statement; the text travels as a parameter.
        const QString columna = RBCodigo->isChecked() ? QStringLiteral("arti_cod") : QStringLiteral("arti_des");
        const QString texto = EBuscar->text();
        QString sql = QStringLiteral("select arti_cod, arti_des, arti_unidad from articulo");
        // The 62 characters of the cast hold the 60 that the box allows plus the two % signs; a
        // longer box needs a longer cast.
        if (!texto.isEmpty())
            sql += QStringLiteral(" where ") + columna +
                   (CBCualquier->isChecked() ? QStringLiteral(" like ") : QStringLiteral(" >= ")) +
                   QStringLiteral("cast(:TEXTO as varchar(62))");
        // Ordering by the searched column puts the typed value, or the next one after it, on the
        // first row of a >= search.
        sql += QStringLiteral(" order by ") + columna;
        // The current code is kept before the close loses it; a closed or empty list gives a null,
        // and then no row is looked for afterwards.
        const fb::Value actual =
            CArticulo->isActive() && !CArticulo->isEmpty() ? CArticulo->field("ARTI_COD").value() : fb::Value();
        CArticulo->close();
        CArticulo->setCommandText(sql);
        CArticulo->clearParams();
        // The same test as for the where clause: TEXTO is set only when the statement has it.
        if (!texto.isEmpty())
            CArticulo->setParam("TEXTO", CBCualquier->isChecked() ? QStringLiteral("%") + texto + QStringLiteral("%") : texto);
        CArticulo->open();
        if (!actual.isNull()) CArticulo->locate("ARTI_COD", actual);
    });
}

void Tfarticulos::nuevo() {
    ventanas::muestre(new Tfnvoarticulo);
}

void Tfarticulos::modifique() {
    if (CArticulo->isEmpty()) return;
    // Written before the dialog is created, since its constructor reads the code and clears it.
    fdm->articulo_editar = CArticulo->field("ARTI_COD").asString();
    ventanas::muestre(new Tfedtarticulo);
}

void Tfarticulos::elimine() {
    if (CArticulo->isEmpty()) return;
    const QString codigo = CArticulo->field("ARTI_COD").asString();
    if (!kit::dialogs::askDestructive(QStringLiteral("Desea borrar definitivamente el artículo ") + codigo + QStringLiteral(" ?"), this))
        return;
    // The delete runs through Tfdm.CBorrar and not through the list's dataset, so the row stays on
    // screen until busque reads again.
    fdm->CBorrar->execSql("delete from articulo where arti_cod = :COD", {{"COD", codigo}});
    busque();
}

void Tfarticulos::seleccione() {
    // On an empty list the hand-off is not touched and the window stays open.
    if (CArticulo->isEmpty()) return;
    fdm->articulo_editar = CArticulo->field("ARTI_COD").asString();
    closeWindow();
}

// ==================================================================== new article

Tfnvoarticulo::Tfnvoarticulo(QWidget* parent) : TMarcoMaestro(parent, "Fnvoarticulo", "Nuevo artículo") {
    maestro = CArticulo = datos("CArticulo", kArticulo);
    CArticulo->setParam("COD", QString());
    editar_tras_fallo = true;
    // Runs for each append, so the article begun at opening and the one begun by Esc start with
    // the same values and the current user.
    CArticulo->onNewRecord = [](ds::ClientDataset& d) {
        d.field("ARTI_DESVAR") = "S";
        d.field("ARTI_TIPO") = "A";
        d.field("ARTI_EXIST") = "B";
        d.field("ARTI_UNIDAD") = "UNIDAD";
        d.field("ARTI_USUARIO") = fdm->usuario;
        d.field("TAIV_COD") = 0;
    };
    kit::Form* f = formulario(CArticulo);
    campos(f, ECodigo, EDescripcion, EUnidad);
    cuerpo()->addLayout(f->layout());
    cuerpo()->addStretch(1);
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { cancele(); }, Qt::Key_Escape);
    separe();
    BSalir = boton("Salir", "BSalir", [this] { closeWindow(); });
    abra({395, 190}, {CArticulo}, [this] { CArticulo->append(); });
}

void Tfnvoarticulo::cancele() {
    // cancel drops what is still being typed, cancelUpdates a row already posted but not stored.
    // With only the first, that row would wait beside the new one for the next save.
    CArticulo->cancel();
    CArticulo->cancelUpdates();   // also what a refused save left pending
    CArticulo->append();
    ECodigo->setFocus();
}

// ==================================================================== modify an article

Tfedtarticulo::Tfedtarticulo(QWidget* parent) : TMarcoMaestro(parent, "Fedtarticulo", "Modificar artículo") {
    maestro = CArticulo = datos("CArticulo", kArticulo);
    // The hand-off is emptied here, so a local copy serves both the parameter and the message of
    // the opening callback.
    const QString codigo = kit::take(fdm->articulo_editar);
    CArticulo->setParam("COD", codigo);
    editar_tras_fallo = true;
    kit::Form* f = formulario(CArticulo);
    campos(f, ECodigo, EDescripcion, EUnidad);
    cuerpo()->addLayout(f->layout());
    cuerpo()->addStretch(1);
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { cancele(); }, Qt::Key_Escape);
    separe();
    BSalir = boton("Salir", "BSalir", [this] { closeWindow(); });
    abra({395, 190}, {CArticulo}, [this, codigo] {
        // The article may be gone since the list was read; the opening then fails with its code
        // instead of showing empty boxes.
        if (CArticulo->isEmpty())
            throw ds::DatasetError(ds::ErrorKind::Invalid, QStringLiteral("No se encontró el artículo %1.").arg(codigo));
        edite();
    });
}

void Tfedtarticulo::edite() {
    CArticulo->edit();
    // The user is stamped each time editing starts, because cancele also throws away the earlier
    // stamp.
    CArticulo->field("ARTI_USUARIO") = fdm->usuario;
}

void Tfedtarticulo::cancele() {
    CArticulo->cancel();
    CArticulo->cancelUpdates();   // also what a refused save left pending
    edite();
    EDescripcion->setFocus();
}
