/*
 * Builds three lists of stock movements from one constructor, where the Familia given by the
 * derived class picks the statement, titles, header fields and columns. The constructor collects
 * the hand-offs and lays out the window; the opening step then fills the header, opens the
 * document types, sets leido_ and connects the date boxes. From then on activation, F5 and date
 * changes all go through lea. consulte turns the short type name of the current row into a number
 * by way of CTipos before opening the document.
 */
#include "inventory/movimientos_articulo.h"

#include "inventory/tipos_lista.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/consulta_por_tipo.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfmovarti)
VELMORA_REGISTRE_VENTANA(Tfmovlote)
VELMORA_REGISTRE_VENTANA(Tfmovtercero)

namespace {

// The pointers refer to string literals, which live as long as the program, so the struct can be
// returned by value freely.
struct Rasgos {
    const char* nombre;
    const char* titulo;
    const char* sql;
    const char* exportar;
};

// The lot and third-party statements share the same parameter names; the article one has neither
// BODEGA nor CLAVE, and lea depends on that difference. An unexpected value falls to the article
// list, so every path returns a full record.
Rasgos rasgos(TMovimientos::Familia f) {
    switch (f) {
    case TMovimientos::Familia::Lote:
        return {"Fmovlote", "Movimiento por lote",
                "SELECT * FROM MOVLOTES_DESDE_HASTA(:ARTICULO, :BODEGA, :CLAVE, :DESDE, :HASTA, :SUCURSAL)",
                "ConsMovlote"};
    case TMovimientos::Familia::Tercero:
        return {"Fmovtercero", "Movimiento por tercero",
                "SELECT * FROM MOVTERCERO_DESDE_HASTA(:ARTICULO, :BODEGA, :CLAVE, :DESDE, :HASTA, :SUCURSAL)",
                "ConsMovterc"};
    case TMovimientos::Familia::Articulo:
    default:
        return {"Fmovarti", "Movimiento por artículo",
                "SELECT * FROM MOVARTI_CANTIDADES(:ARTICULO, :DESDE, :HASTA, :SUCURSAL)", "ConsMovArti"};
    }
}

QLineEdit* solo_lectura(QWidget* dueno, const char* nombre) {
    auto* e = new QLineEdit(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    // Without focus the field is skipped by Tab and by Enter acting as Tab, which then move among
    // the controls that can be changed.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

kit::DateBox* fecha(QWidget* dueno, const char* nombre, const QDate& d) {
    auto* e = new kit::DateBox(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setDate(d);
    return e;
}

} // namespace

// rasgos is a free function that uses no member, so it can be called here before the base class
// exists.
TMovimientos::TMovimientos(QWidget* parent, Familia f)
    : TMarco(parent, L(rasgos(f).nombre), L(rasgos(f).titulo)), familia(f) {
    const Rasgos r = rasgos(f);
    articulo_ = kit::take(fdm->articulo_elegido);
    // The warehouse is taken for the article family too, though its statement does not use it, so
    // it does not linger for a later window.
    bodega_ = kit::take(fdmArt->bodega_consulta);
    if (f == Familia::Lote) clave_ = fdmArt->lote_consulta;
    if (f == Familia::Tercero) clave_ = fdmArt->tercero_consulta;

    const QDate hoy = QDate::currentDate();
    const QDate primero(hoy.year(), hoy.month(), 1);
    auto* cab = new QHBoxLayout;
    ECabecera = solo_lectura(this, "ECabecera");
    ENombre = solo_lectura(this, "ENombre");
    switch (f) {
    case Familia::Articulo:
        cab->addWidget(new QLabel(L("Artículo:"), this));
        cab->addWidget(ECabecera, 3);
        // ENombre is created for every family but has no place in this layout; as a child of the
        // window it would otherwise appear over the other controls.
        ENombre->hide();
        break;
    case Familia::Lote:
        cab->addWidget(new QLabel(L("Lote:"), this));
        cab->addWidget(ECabecera, 1);
        cab->addWidget(new QLabel(L("Fecha vencimiento:"), this));
        cab->addWidget(ENombre, 1);
        break;
    case Familia::Tercero:
        cab->addWidget(new QLabel(L("Tercero:"), this));
        cab->addWidget(ECabecera, 1);
        cab->addWidget(ENombre, 2);
        break;
    }
    DTPDesde = fecha(this, "DTPDesde", primero);
    // Going one month on and one day back gives the last day of the month whatever its length: 1
    // February becomes 1 March, then 28 or 29 February.
    DTPHasta = fecha(this, "DTPHasta", primero.addMonths(1).addDays(-1));
    cab->addWidget(new QLabel(L("Fecha desde:"), this));
    cab->addWidget(DTPDesde);
    cab->addWidget(new QLabel(L("Fecha hasta:"), this));
    cab->addWidget(DTPHasta);
    CHFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CHFiltros->setObjectName(QStringLiteral("CHFiltros"));
    cab->addWidget(CHFiltros);
    cuerpo()->addLayout(cab);
    setEnterAsTab(true);

    CMovimientos = datos(QStringLiteral("CMovimientos"), L(r.sql));
    CTipos = datos(QStringLiteral("CTipos"), L(tipos_lista::kSql));
    DBGridEh1 = rejilla(CMovimientos, QStringLiteral("DBGridEh1"), L(r.exportar));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(QStringLiteral("TIPODOC"), L("Tipo doc."), 60);
    DBGridEh1->addColumn(QStringLiteral("PREFIJO"), L("Prefijo"), 45);
    DBGridEh1->addColumn(QStringLiteral("NUMERO"), L("Número"), 60);
    DBGridEh1->addColumn(QStringLiteral("FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("CONCEPTO"), L("Concepto"), 220);
    if (f == Familia::Tercero) DBGridEh1->addColumn(QStringLiteral("LOTE"), L("Lote"), 80);
    const QColor pie = f == Familia::Articulo ? QColor() : QColor(0xC0, 0xDC, 0xC0);   // money green
    DBGridEh1->addColumn(QStringLiteral("CANTENT"), L("Entradas"), 80).setFooter(kit::FooterKind::Sum, {}, pie);
    DBGridEh1->addColumn(QStringLiteral("CANTSAL"), L("Salidas"), 80).setFooter(kit::FooterKind::Sum, {}, pie);
    DBGridEh1->setFooterVisible(true);
    if (f == Familia::Articulo)
        DBGridEh1->onRowStyle = [](int fila, kit::CellStyle& s) {
            // Rows with index 1, 3, 5 and so on get the background; the others keep the style they
            // came with.
            if (fila % 2 == 1) s.background = QColor(0xC0, 0xC0, 0xC0);   // silver
        };
    DBGridEh1->onEnter = {};
    doble_clic(DBGridEh1, [this](int) {
        consulte();
        return true;
    });
    connect(CHFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    // Only the article list adds the cancel button; for the other two, 0 leaves the move flags
    // unchanged.
    navegador(CMovimientos, QStringLiteral("DBNavigator1"),
              kit::NavMoves | (f == Familia::Articulo ? kit::NavCancel : 0));
    BActualizar = boton(L("F5: Actualizar"), QStringLiteral("BActualizar"), [this] { lea(); }, Qt::Key_F5);
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); }, Qt::Key_F4);
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    connect(this, &kit::Window::activated, this, [this] {
        // An activation may arrive before the opening step has finished, and leido_ holds back the
        // read until then. The opening step does not call lea itself, so the rows come from this
        // handler, F5 or a date change.
        if (construida() && leido_) acciones([this] { lea(); });
    });

    abra({}, {}, [this, f] {
        switch (f) {
        case Familia::Articulo:
            ECabecera->setText(fdmArt->desc_articulo(articulo_));
            break;
        case Familia::Lote:
            ECabecera->setText(clave_);
            ENombre->setText(fdmArt->vence_lote);
            break;
        case Familia::Tercero:
            ECabecera->setText(clave_);
            ENombre->setText(fdmter->nom_tercero(clave_));
            break;
        }
        // The types are opened before leido_ is set: consulte needs them for its lookup, and if
        // opening them throws, activations do not start reading.
        CTipos->open();
        leido_ = true;
        // Connected last, so the dates set while building the window do not trigger a read.
        for (kit::DateBox* d : {DTPDesde, DTPHasta})
            connect(d, &kit::DateBox::dateChanged, this, [this] { acciones([this] { lea(); }); });
    });
}

void TMovimientos::lea() {
    CMovimientos->close();
    CMovimientos->setParam(QStringLiteral("ARTICULO"), articulo_);
    // These two parameters exist only in the lot and third-party statements, so they are set only
    // for those families.
    if (familia != Familia::Articulo) {
        CMovimientos->setParam(QStringLiteral("BODEGA"), bodega_);
        CMovimientos->setParam(QStringLiteral("CLAVE"), clave_);
    }
    CMovimientos->setParam(QStringLiteral("DESDE"), DTPDesde->date());
    CMovimientos->setParam(QStringLiteral("HASTA"), DTPHasta->date());
    // The branch is read from fdm on each run and not kept, so a change of branch shows at the
    // next read.
    CMovimientos->setParam(QStringLiteral("SUCURSAL"), fdm->sucursal);
    CMovimientos->open();
}

void TMovimientos::consulte() {
    if (!CMovimientos->isActive() || CMovimientos->isEmpty()) return;
    // The rows carry the short name of the type, while consulta_tipo needs its number. A result of
    // 0 is treated as an unknown type and nothing opens.
    const int tipo = tipos_lista::tipo(*CTipos, CMovimientos->field(QStringLiteral("TIPODOC")).asString());
    if (tipo == 0) return;
    consulta_tipo::abra(tipo, CMovimientos->field(QStringLiteral("IDMOV")).asString());
}
