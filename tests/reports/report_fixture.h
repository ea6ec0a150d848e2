#pragma once
// Helpers of the report window tests: child lookup, list choice, external tools, and a
// run printed to a PDF through the options dialog and read back as text.

#include "sesion.h"

#include "platform/page/output.h"
#include "platform/page/printers.h"
#include "shell/informe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace informestest {

inline QString corra(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " failed";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

template <class T>
T* hijo(QObject* w, const char* nombre) {
    T* c = w->findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_TRUE(c) << nombre;
    return c;
}

inline void elija(QComboBox* c, const QString& codigo_o_texto) {
    int i = c->findData(codigo_o_texto);
    if (i < 0) i = c->findText(codigo_o_texto);
    ASSERT_GE(i, 0) << codigo_o_texto.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// F2 through the options dialog to a PDF in `dir`; its text ("" when none was written).
inline QString a_pdf(shelltest::Guion& guion, const QTemporaryDir& dir, VentanaInforme* w) {
    const QString pdf = dir.filePath("informe.pdf");
    guion.modal([&](kit::Window* f) {
        EXPECT_EQ(f->windowTitle(), "Opciones");
        hijo<QRadioButton>(f, "FileRB")->setChecked(true);
        hijo<QLineEdit>(f, "editFileName")->setText(pdf);
        auto* lista = hijo<QComboBox>(f, "cboxFormat");
        lista->setCurrentIndex(lista->findText(page::formatCaption(page::FileFormat::Pdf)));
        hijo<QPushButton>(f, "bbtnOK")->click();
    });
    shelltest::tecla(w->BImprimir, Qt::Key_F2);
    return QFile::exists(pdf) ? corra("pdftotext", {"-layout", pdf, "-"}) : QString();
}

// F2 through the options dialog (checked to be captioned `opciones`) to the default
// printer of a page::PrinterScript the test installed.
inline void a_impresora(shelltest::Guion& guion, VentanaInforme* w, const QString& opciones = "Opciones",
                        const std::function<void()>& dispara = {}) {
    guion.modal([opciones](kit::Window* f) {
        EXPECT_EQ(f->windowTitle(), opciones);
        hijo<QPushButton>(f, "bbtnOK")->click();
    });
    if (dispara)
        dispara();
    else
        shelltest::tecla(w->BImprimir, Qt::Key_F2);
}

// The text of a printed document, page after page, each in reading order.
inline QString texto(const page::Document& d) {
    QStringList t;
    for (const page::Page& p : d.pages) t << p.readingOrder();
    return t.join('\n');
}

// The export button's run saved as a spreadsheet in `dir`; the shared strings written
// ("" when no file was written).
inline QString exporte_hoja(shelltest::Guion& guion, const QTemporaryDir& dir, VentanaInforme* w,
                            const std::function<void()>& dispara = {}) {
    const QString hoja = dir.filePath("exportado.xlsx");
    guion.file(hoja, QStringLiteral("Libro de Microsoft Excel (*.xlsx)"));
    if (dispara)
        dispara();
    else
        w->BExportar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QFile::exists(hoja) ? corra("unzip", {"-p", hoja, "xl/sharedStrings.xml"}) : QString();
}

// Each text stands in `cadenas` as a whole string, in this order.
inline void en_orden(const QString& cadenas, const QStringList& textos) {
    int desde = 0;
    for (const QString& t : textos) {
        const int i = cadenas.indexOf(">" + t + "<", desde);
        EXPECT_GE(i, 0) << t.toStdString();
        desde = std::max(desde, i);
    }
}

// The window's statement opened as the run opens it.
inline ds::ClientDataset* lea(VentanaInforme* w) {
    const auto c = w->consulta();
    w->informe->close();
    w->informe->setCommandText(c.sql);
    w->informe->clearParams();
    for (const auto& [n, v] : c.parametros) w->informe->setParam(n, v);
    w->informe->open();
    return w->informe;
}

inline QStringList filas(ds::ClientDataset* d, const QStringList& campos) {
    QStringList out;
    for (d->first(); !d->eof(); d->next()) {
        QStringList f;
        for (const QString& c : campos) f << d->field(c).asString();
        out << f.join('|');
    }
    return out;
}

} // namespace informestest
