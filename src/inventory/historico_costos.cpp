/*
 * Shows how an article's cost changed from a chosen date on, in a grid and a chart that share one
 * dataset. The constructor takes the article, builds both pages and reads once on opening; later
 * changes of date or currency run lea again. Each lea reopens the dataset and refills the chart
 * from it, so the two pages stay in step and alterne can swap them without reading. consulte works
 * on the dataset's current row, whichever page is in front.
 */
#include "inventory/historico_costos.h"

#include "masterdata/fdmart.h"
#include "masterdata/grafico_historico.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/consulta_por_tipo.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

VELMORA_REGISTRE_VENTANA(Tfhistcostos)

Tfhistcostos::Tfhistcostos(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fhistcostos"), L("Histórico costos")), articulo(kit::take(fdm->articulo_consulta)) {
    // Nothing else here assigns the two edits, so this call has to create them before the opening
    // step writes to EDescripcion.
    cabecera(L("Artículo:"), EArticulo, QStringLiteral("EArticulo"), EDescripcion, QStringLiteral("EDescripcion"),
             articulo);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(L("Desde:"), this));
    DTPDesde = new kit::DateBox(this, QDate::currentDate());
    DTPDesde->setObjectName(QStringLiteral("DTPDesde"));
    fila->addWidget(DTPDesde);
    CBMoneda = new QCheckBox(L("Ver costos en moneda orgen"), this);
    CBMoneda->setObjectName(QStringLiteral("CBMoneda"));
    fila->addWidget(CBMoneda);
    CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    fila->addWidget(CBFiltros);
    fila->addStretch();
    cuerpo()->addLayout(fila);

    CCostos = datos(QStringLiteral("CCostos"), L("SELECT * FROM VARIACION_COSTOS(:ARTI, :DESDE, :MONEDA)"));
    Paginas = new QStackedWidget(this);
    DBGridEh1 = rejilla(CCostos, QStringLiteral("DBGridEh1"), L("histocostos"), false);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    DBGridEh1->addColumn(QStringLiteral("FECHA"), L("Fecha"), 80);
    DBGridEh1->addColumn(QStringLiteral("COSTO"), L("Costo Ultimo"), 100).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("TIPODOC"), L("Tipo Doc."), 70);
    DBGridEh1->addColumn(QStringLiteral("NUMERODOC"), L("Número Doc."), 90);
    // Drops any Enter action the grid already has; documents are opened through consulte only.
    DBGridEh1->onEnter = {};
    Paginas->addWidget(DBGridEh1);
    Grafico = new GraficoHistorico(this, {}, {}, true);
    Grafico->acciones = [this](const std::function<void()>& f) { return acciones(f); };
    Grafico->titulo_trabajo = windowTitle();
    Paginas->addWidget(Grafico);
    cuerpo()->addWidget(Paginas);
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    BHistorico = boton(L("Histórico"), QStringLiteral("BHistorico"), [this] { alterne(); });
    BConsultar = boton(L("F4:Consultar"), QStringLiteral("BConsultar"), [this] { consulte(); });
    BActualizar = boton(L("F5:Actualizar"), QStringLiteral("BActualizar"), [this] { lea(); });
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    // The grid takes the focus only while it is the page in front; with the chart showing, the
    // focus is left alone.
    connect(this, &kit::Window::activated, this, [this] {
        if (Paginas->currentWidget() == DBGridEh1) DBGridEh1->setFocus();
    });

    // The date and currency signals are connected after the first lea, so setting up the window
    // cannot cause a second read.
    abra({784, 296}, {}, [this] {
        EDescripcion->setText(fdmArt->desc_articulo(articulo));
        lea();
        connect(DTPDesde, &kit::DateBox::dateChanged, this, [this] { acciones([this] { lea(); }); });
        connect(CBMoneda, &QCheckBox::toggled, this, [this] { acciones([this] { lea(); }); });
    });
}

// The dataset is closed before its parameters change and then opened again, because rows already
// fetched belong to the old values.
void Tfhistcostos::lea() {
    CCostos->close();
    CCostos->setParam(QStringLiteral("ARTI"), articulo);
    CCostos->setParam(QStringLiteral("DESDE"), DTPDesde->date());
    CCostos->setParam(QStringLiteral("MONEDA"), CBMoneda->isChecked() ? 1 : 0);
    CCostos->open();
    std::vector<std::pair<QDate, double>> puntos;
    // The column positions are looked up once, after opening, and the loop then reads by row and
    // column number. Three rows give three points in the order of the query; no rows give an empty
    // list, which still goes to the chart so that old points are not kept on purpose.
    const int fecha = CCostos->field(QStringLiteral("FECHA")).index();
    const int costo = CCostos->field(QStringLiteral("COSTO")).index();
    for (int r = 0; r < CCostos->rowCount(); ++r)
        puntos.emplace_back(CCostos->value(r, fecha).toDate(), CCostos->value(r, costo).toDouble());
    Grafico->llene(puntos);
}

// The page in front is the only record of the state, so there is no separate flag to keep in step.
bool Tfhistcostos::muestra_grafico() const { return Paginas->currentWidget() == Grafico; }

void Tfhistcostos::alterne() {
    const bool grafico = !muestra_grafico();
    // The cast is needed because the two pages have unrelated pointer types and the conditional
    // expression needs a common one.
    Paginas->setCurrentWidget(grafico ? static_cast<QWidget*>(Grafico) : DBGridEh1);
    BHistorico->setText(grafico ? L("F5:Tabla") : L("F5:Gráfico"));
}

void Tfhistcostos::consulte() {
    // With no open dataset or no rows there is no current document, so the request is ignored
    // silently.
    if (!CCostos->isActive() || CCostos->isEmpty()) return;
    consulta_tipo::abra(int(CCostos->field(QStringLiteral("TIPO")).asInt()), CCostos->field(QStringLiteral("ID")).asString());
}
