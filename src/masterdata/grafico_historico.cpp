/*
 * Draws dated values as a line chart and prints it as a picture. The constructor puts two series
 * on the same pair of axes, the data line and its darker copy; llene refills both and sets the
 * ranges, so alterne_3d only has to show or hide the copy. Popup actions go through ejecute, while
 * a direct call to the public methods does not. llene_periodos is separate from the class: it
 * fills a series in its caller's chart, with categories instead of dates.
 */
#include "masterdata/grafico_historico.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/ds/dataset.h"
#include "platform/page/job.h"
#include "platform/page/setupform.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

GraficoHistorico::GraficoHistorico(QWidget* parent, const QString& titulo, const QString& nombre_serie,
                                   bool con_3d)
    : QChartView(parent) {
    setObjectName(QStringLiteral("Grafico"));
    auto* chart = new QChart;
    serie_ = new QLineSeries;
    fondo_ = new QLineSeries;
    if (!nombre_serie.isEmpty()) serie_->setName(nombre_serie);
    // The copy is added first so that the data line is painted over it.
    chart->addSeries(fondo_);
    chart->addSeries(serie_);
    fondo_->setVisible(false);
    if (!titulo.isEmpty()) chart->setTitle(titulo);
    chart->legend()->setVisible(!nombre_serie.isEmpty());
    if (!nombre_serie.isEmpty()) chart->legend()->markers(fondo_).value(0)->setVisible(false);
    auto* ejeX = new QDateTimeAxis;
    ejeX->setFormat(QStringLiteral("dd/MM/yyyy"));
    auto* ejeY = new QValueAxis;
    chart->addAxis(ejeX, Qt::AlignBottom);
    chart->addAxis(ejeY, Qt::AlignLeft);
    for (QLineSeries* s : {serie_, fondo_}) {
        s->attachAxis(ejeX);
        s->attachAxis(ejeY);
    }
    setChart(chart);
    // The data line's pen is read only now because the chart's theme gives a series its colour
    // when it is added; read earlier, the copy would be darkened from another colour.
    QPen pen = fondo_->pen();
    pen.setColor(serie_->pen().color().darker(180));
    pen.setWidth(serie_->pen().width() + 2);
    fondo_->setPen(pen);

    setContextMenuPolicy(Qt::ActionsContextMenu);
    if (con_3d) {
        auto* a3d = new QAction(L("3D/2D"), this);
        a3d->setObjectName(QStringLiteral("A3D"));
        connect(a3d, &QAction::triggered, this, [this] { ejecute([this] { alterne_3d(); }); });
        addAction(a3d);
    }
    auto* aConf = new QAction(L("Configurar impresora"), this);
    auto* aImp = new QAction(L("Imprimir"), this);
    connect(aConf, &QAction::triggered, this, [this] { ejecute([this] { configure_impresora(); }); });
    connect(aImp, &QAction::triggered, this, [this] { ejecute([this] { imprima(); }); });
    addAction(aConf);
    addAction(aImp);
}

// The runner is looked up at each click, so the owner may set `acciones` after construction. Its
// bool answer is not used here.
void GraficoHistorico::ejecute(const std::function<void()>& f) {
    if (acciones) acciones(f);
    else f();
}

void GraficoHistorico::llene(const std::vector<std::pair<QDate, double>>& puntos) {
    serie_->clear();
    fondo_->clear();
    double minimo = 0, maximo = 0;
    QDateTime primero, ultimo;
    bool hay = false;
    for (const auto& [f, v] : puntos) {
        const QDateTime x(f, QTime(0, 0));
        serie_->append(double(x.toMSecsSinceEpoch()), v);
        // The first point replaces the starting zeros; otherwise a history between 100 and 200
        // would get 0 as its minimum.
        if (!hay || v < minimo) minimo = v;
        if (!hay || v > maximo) maximo = v;
        if (!hay || x < primero) primero = x;
        if (!hay || x > ultimo) ultimo = x;
        hay = true;
    }
    const auto ejes = serie_->attachedAxes();
    // Without points both lines stay empty and the axes keep their last ranges. The indexes below
    // rely on the constructor attaching the date axis before the value axis.
    if (!hay || ejes.size() != 2) return;
    // A day on each side keeps the range from having zero width when there is a single date.
    const QDateTime desde = primero.addDays(-1), hasta = ultimo.addDays(1);
    // Values from 100 to 200 give an axis from 90 to 220.001. The added 0.001 keeps the range open
    // when all values are 0.
    const double bajo = minimo * 0.9, alto = maximo * 1.1 + 0.001;
    ejes[0]->setRange(desde, hasta);
    ejes[1]->setRange(bajo, alto);
    // The depth: a fiftieth of the ranges up and to the right.
    const double dx = double(desde.msecsTo(hasta)) / 50, dy = (alto - bajo) / 50;
    // Dates 98 days apart make a range of 100 days, so the copy moves 2 days to the right.
    for (const QPointF& p : serie_->points()) fondo_->append(p.x() + dx, p.y() + dy);
}

int GraficoHistorico::puntos() const { return int(serie_->count()); }

void GraficoHistorico::alterne_3d() {
    tres_d_ = !tres_d_;
    fondo_->setVisible(tres_d_);
}

void GraficoHistorico::configure_impresora() { page::configurePrinter(this); }

void GraficoHistorico::imprima() {
    page::Job job;
    job.title = titulo_trabajo.isEmpty() ? window()->windowTitle() : titulo_trabajo;
    job.setupStep = false;
    job.parent = this;
    job.settings.destination = page::Destination::Printer;
    job.body = [this](page::Canvas& c) {
        c.setFont(page::Font{QStringLiteral("Arial"), 10});
        const QSizeF p = c.pageSize();
        const QRectF r(p.width() / 10, p.height() / 3, p.width() * 8 / 10, p.height() * 9 / 10 - p.height() / 3);
        // Each side is raised to its minimum separately: a 400 x 400 view gives a 640 x 400 image.
        // render keeps the view's proportions, so the spare width stays white.
        QImage img(size().expandedTo(QSize(640, 320)), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter pintor(&img);
        render(&pintor, QRectF(img.rect()));
        pintor.end();
        c.image(r, img);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The busy cursor is taken off on failure too, and the exception goes on to whoever started
    // the printing.
    try {
        job.run();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void llene_periodos(QChart* chart, QLineSeries* serie, ds::ClientDataset& d) {
    QStringList periodos;
    double maximo = 0;
    const int periodo = d.field(QStringLiteral("PERIODO")).index();
    const int total = d.field(QStringLiteral("TOTAL")).index();
    for (int r = 0; r < d.rowCount(); ++r) {
        periodos << d.value(r, periodo).toString();
        const double t = d.value(r, total).toDouble();
        // A category axis centres its first label at 0, the next at 1 and so on, so the row number
        // places the point over its period. The axis drops repeated categories, so each period
        // must come in one row only.
        serie->append(r, t);
        maximo = std::max(maximo, t);
    }
    auto* x = new QBarCategoryAxis;
    x->append(periodos);
    auto* y = new QValueAxis;
    y->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(x);
    serie->attachAxis(y);
}
