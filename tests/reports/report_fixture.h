#pragma once
// Helpers of the report window tests: child lookup, list choice, external tools, and a
// run printed to a PDF through the options dialog and read back as text.

#include "sesion.h"

#include "platform/page/output.h"
#include "shell/informe.h"

#include <QComboBox>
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
