// The report designer offscreen: a template file in a temporary folder, edited by keys,
// mouse and the property panel, saved and printed back; the questions on leaving and on
// writing over a file that did not read.

#include "../page/pagetest.h"
#include "platform/ds/dataset.h"
#include "platform/kit/window.h"
#include "platform/page/preview.h"
#include "platform/report/designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <functional>

namespace {

using report::Disenador;
using report::Objeto;
using report::TipoBanda;
using report::TipoObjeto;

// Sets just the name, text and box; the kind, font, alignment and frame keep the defaults of
// Objeto. The box is x, y, width and height in inches.
Objeto texto(const QString& nombre, const QString& t, QRectF caja) {
    Objeto o;
    o.nombre = nombre;
    o.texto = t;
    o.caja = caja;
    return o;
}

// A listing of articles: the title and the "Tit" memo in the page header, article and
// amount in the data band.
report::Plantilla muestra() {
    // The order of bands and objects is part of what the tests check: band 0 is the header, band 1
    // the data, caja(0, 0) is "Titulo", and Tab goes "Titulo", "Tit", "Articulo".
    report::Plantilla p;
    report::Banda cab{TipoBanda::EncabezadoPagina, QStringLiteral("Cabecera"), 0.8};
    cab.objetos.push_back(texto(QStringLiteral("Titulo"), QStringLiteral("Listado de artículos"), {0.5, 0.1, 3, 0.25}));
    // Its text is empty on purpose: the printed words come from the memo that SetUp stores under
    // the same name, "Tit".
    cab.objetos.push_back(texto(QStringLiteral("Tit"), QString(), {0.5, 0.4, 3, 0.2}));
    report::Banda det{TipoBanda::Datos, QStringLiteral("Detalle"), 0.2};
    det.objetos.push_back(texto(QStringLiteral("Articulo"), QStringLiteral("[ARTICULO]"), {0.5, 0, 1.5, 0.2}));
    p.bandas = {cab, det};
    return p;
}

// Gives each test its own template file on disk, a three-row dataset to print and a script of
// queued answers. A test queues its drivers and answers in the order the windows and questions
// will come up, then opens the designer, which blocks until it is closed.
class DesignerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Read when the designer opens, so a test may point it at another file first.
    QString ruta;
    // Declared before datos, which holds a pointer to it: members are destroyed in reverse order,
    // so the dataset outlives its user.
    ds::ClientDataset filas;
    std::unique_ptr<report::DatosDataset> datos;
    PageScript script;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The folders under the temporary one do not exist yet, so they are made before the
        // template is stored.
        ruta = dir.filePath(QStringLiteral("Compras/Reportes/articulos.informe"));
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QString error;
        ASSERT_TRUE(report::guardar(muestra(), ruta, &error)) << error.toStdString();
        filas.addField("ARTICULO", ds::FieldType::Text, 10);
        // This format is followed all the way: the designer copies it to the object made from the
        // field, and the print shows 1250 as "1,250.00".
        filas.addDecimalField("IMPORTE", 2).setDisplayFormat(QStringLiteral("#,##0.00"));
        filas.createDataSet();
        const char* const articulos[] = {"A-100", "B-200", "C-300"};
        for (int i = 0; i < 3; ++i) {
            filas.append();
            filas.field("ARTICULO").setValue(fb::Value(QString::fromLatin1(articulos[i])));
            // Gives 1250, 2500 and 3750, three different amounts, so that each can be found
            // exactly once in the printed page.
            filas.field("IMPORTE").setValue(fb::Value(Decimal(1250 * (i + 1))));
            filas.post();
        }
        datos = std::make_unique<report::DatosDataset>(&filas);
        datos->memos[QStringLiteral("Tit")] = QStringLiteral("Bodega principal");
    }

    // Queues the designer's driver: it runs once the designer shows, and closes it.
    void guion(std::function<void(Disenador*)> drive) {
        // The driver is copied into the queued lambda because it runs after this method has
        // returned. What the driver itself captures by reference must still be alive when abra is
        // called. A failed ASSERT inside leaves only the lambda, not the test.
        script.modal([drive](kit::Window* w) {
            auto* disenador = qobject_cast<Disenador*>(w);
            ASSERT_TRUE(disenador) << w->metaObject()->className();
            drive(disenador);
        });
    }
    // Returns once the designer has closed: true when the template was saved in that session,
    // false when it was left without saving.
    bool abra() { return report::disene(nullptr, ruta, datos.get()); }
    // Opens the designer on `ruta` with `drive` and nothing else queued.
    bool disene(std::function<void(Disenador*)> drive) {
        // The driver has to be queued before the designer opens, since abra does not return while
        // the window is up.
        guion(std::move(drive));
        return abra();
    }

    // The messages and questions shown (not the windows).
    QStringList mensajes() const {
        // The script keeps its record for the whole test, so after a second opening the list still
        // holds the messages of the first.
        QStringList t;
        for (const kit::dialogs::Shown& m : script.shown())
            if (m.kind != kit::dialogs::Kind::Modal) t << m.text;
        return t;
    }
    // The target matters: arrows, Tab and Delete go to the page view and act on the selection,
    // while F2, F5, Esc and Ctrl+Z go to the window.
    static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    // One entry per text run, so contains() on the result matches a whole run and not a part of
    // one.
    static QStringList textos(const page::Document& doc) {
        QStringList t;
        for (const page::TextOp* op : doc.texts()) t << op->text;
        return t;
    }
};

TEST_F(DesignerTest, KeysTextAndFieldEditedSavedAndPrinted) {
    // Kept to show that the edits stay in memory until F2.
    const QByteArray antes = readBytes(ruta);
    const bool grabada = disene([&](Disenador* d) {
        EXPECT_EQ(d->windowTitle(), "Diseño de informe - articulos.informe");
        EXPECT_EQ(d->objectName(), "Disenador");
        d->hoja->setFocus();
        // Tab goes through the objects in print order, Shift+Tab back.
        tecla(d->hoja, Qt::Key_Tab);
        ASSERT_TRUE(d->seleccionado());
        EXPECT_EQ(d->seleccionado()->nombre, "Titulo");
        tecla(d->hoja, Qt::Key_Tab);
        tecla(d->hoja, Qt::Key_Tab);
        EXPECT_EQ(d->seleccionado()->nombre, "Articulo");
        tecla(d->hoja, Qt::Key_Backtab);
        EXPECT_EQ(d->seleccionado()->nombre, "Tit");
        EXPECT_EQ(d->focusWidget(), d->hoja) << "Tab left the page view";

        // The memo object: two steps right, one down, one step wider.
        tecla(d->hoja, Qt::Key_Right);
        tecla(d->hoja, Qt::Key_Right);
        tecla(d->hoja, Qt::Key_Down);
        tecla(d->hoja, Qt::Key_Right, Qt::ShiftModifier);
        // One key step is 0.05 in: from (0.5, 0.4) two steps right give x 0.6, one down gives y
        // 0.45, and Shift+Right widens 3 to 3.05 without moving the box.
        EXPECT_EQ(d->seleccionado()->caja, QRectF(0.6, 0.45, 3.05, 0.2));
        EXPECT_DOUBLE_EQ(d->EX->value(), 0.6);

        // The title's text typed in the panel.
        tecla(d->hoja, Qt::Key_Backtab);
        EXPECT_EQ(d->ETexto->text(), "Listado de artículos");
        d->ETexto->selectAll();
        QTest::keyClicks(d->ETexto, QStringLiteral("Compras del mes"));
        // The template follows the typing at once, with no Enter and no change of focus.
        EXPECT_EQ(d->plantilla().objeto(QStringLiteral("Titulo"))->texto, "Compras del mes");

        // A field from the list goes into the data band with its display format.
        d->seleccione(1, -1);
        const QList<QListWidgetItem*> importe = d->LCampos->findItems(QStringLiteral("IMPORTE"), Qt::MatchStartsWith);
        ASSERT_EQ(importe.size(), 1);
        d->LCampos->setCurrentItem(importe[0]);
        d->BCampo->click();
        // Used only until the next edit; after that the selected object is asked for again.
        const Objeto* nuevo = d->seleccionado();
        ASSERT_TRUE(nuevo);
        EXPECT_EQ(nuevo->texto, "[IMPORTE]");
        EXPECT_EQ(nuevo->formato, "#,##0.00");
        EXPECT_EQ(nuevo->alineacion, report::Alineacion::Derecha);
        EXPECT_EQ(d->banda(), 1);
        // Placed at 2.5 in, the right of it at 3.5.
        d->EX->setValue(2.5);
        EXPECT_EQ(d->seleccionado()->caja.x(), 2.5);
        EXPECT_TRUE(d->modificada());
        // All edits so far live in the designer's own copy of the template.
        EXPECT_EQ(readBytes(ruta), antes) << "nothing written before F2";

        tecla(d, Qt::Key_F2);
        EXPECT_FALSE(d->modificada());
        EXPECT_EQ(d->LEstado->text(), "Plantilla grabada.");
        tecla(d, Qt::Key_Escape);   // nothing unsaved: no question
    });
    EXPECT_TRUE(grabada);
    // No answer was queued for any question, and none was asked: the save cleared the pending
    // changes before Esc.
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join('|').toStdString();

    const report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l) << l.error.toStdString();
    const report::Plantilla& p = *l.plantilla;
    EXPECT_EQ(p.objeto(QStringLiteral("Tit"))->caja, QRectF(0.6, 0.45, 3.05, 0.2));
    EXPECT_EQ(p.objeto(QStringLiteral("Titulo"))->texto, "Compras del mes");
    // The name was made up by the designer when the field was added.
    const Objeto* campo = p.objeto(QStringLiteral("Campo1"));
    ASSERT_TRUE(campo);
    EXPECT_EQ(campo->texto, "[IMPORTE]");
    EXPECT_EQ(p.bandas[1].objetos.size(), 2u);

    // The print of the saved file shows the changes.
    const page::Document doc = report::documento(p, *datos);
    const QStringList t = textos(doc);
    EXPECT_TRUE(t.contains("Compras del mes")) << t.join('|').toStdString();
    EXPECT_FALSE(t.contains("Listado de artículos"));
    EXPECT_TRUE(t.contains("Bodega principal"));
    for (const char* importe : {"1,250.00", "2,500.00", "3,750.00"}) {
        const auto runs = doc.find(QString::fromLatin1(importe));
        // Must stop here when the count is wrong, because the next line reads runs[0].
        ASSERT_EQ(runs.size(), 1u) << importe;
        EXPECT_NEAR(runs[0]->right(), 3.5, 0.06) << importe;   // right-aligned in its box
    }
    const auto tit = doc.find(QStringLiteral("Bodega principal"));
    ASSERT_EQ(tit.size(), 1u);
    // The tolerance is smaller than the move: at its old place, 0.5, the text would be 0.1 away
    // and fail.
    EXPECT_NEAR(tit[0]->left(), 0.6, 0.06);
}

// The designer asks for the page's whole width (it opens so where the screen holds it), and
// shows the selected band's name on one line, its whole height.
TEST_F(DesignerTest, AsksForThePagesWholeWidthAndNamesTheBandWhole) {
    disene([&](Disenador* d) {
        // Lets the pending layout work finish, so the sizes read below are the settled ones.
        QApplication::processEvents();
        // Checks the size asked for, not the one obtained, which a small screen may limit. The
        // frame counts twice, left and right.
        EXPECT_GE(d->Desplaza->sizeHint().width(), d->hoja->width() + 2 * d->Desplaza->frameWidth());
        d->hoja->setFocus();
        // Selecting an object also selects its band, which fills the label.
        tecla(d->hoja, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_FALSE(d->LBanda->text().isEmpty());
        EXPECT_FALSE(d->LBanda->wordWrap());
        EXPECT_GE(d->LBanda->height(), d->LBanda->sizeHint().height());
        // Closes the window directly; nothing was changed, so there is nothing to ask.
        d->done(kit::Cancelled);
    });
}

TEST_F(DesignerTest, EscAsksOnlyWithChangesAndEnterKeepsThem) {
    const QByteArray antes = readBytes(ruta);
    // The real box: Enter answers No, the designer stays with its changes.
    guion([&](Disenador* d) {
        d->hoja->setFocus();
        tecla(d->hoja, Qt::Key_Tab);
        tecla(d->hoja, Qt::Key_Delete);
        EXPECT_FALSE(d->plantilla().objeto(QStringLiteral("Titulo")));
        tecla(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible()) << "closed although the question was answered No";
        EXPECT_TRUE(d->modificada());
        tecla(d, Qt::Key_Escape);   // Yes: closes, nothing written
    });
    // Drives the real message box, so it proves that the default button is No; the second question
    // gets its answer from yes() without a key.
    script.box([](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); });
    script.yes();
    EXPECT_FALSE(abra());
    EXPECT_EQ(mensajes(), QStringList({QString::fromUtf8(kit::kCancelQuestion), QString::fromUtf8(kit::kCancelQuestion)}));
    // Both queued answers were used, so the question came up exactly twice.
    EXPECT_EQ(script.unused(), 0);
    EXPECT_EQ(readBytes(ruta), antes);

    // A change taken back by undo leaves nothing to ask about.
    disene([&](Disenador* d) {
        d->BTexto->click();
        EXPECT_TRUE(d->modificada());
        tecla(d, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(d->modificada());
        tecla(d, Qt::Key_Escape);
    });
    // Still the two questions of the first session: the undone change added none.
    EXPECT_EQ(mensajes().size(), 2);
}

TEST_F(DesignerTest, UndoTakesBackOneStepAtATime) {
    disene([&](Disenador* d) {
        // A copy, to compare with after everything is undone.
        const report::Plantilla inicial = d->plantilla();
        d->hoja->setFocus();
        tecla(d->hoja, Qt::Key_Tab);   // "Titulo" at (0.5, 0.1)
        const QRect c = d->hoja->caja(0, 0);

        // A drag is one step, on the grid whatever the pixels.
        const QPoint desde = c.center();
        QTest::mousePress(d->hoja, Qt::LeftButton, {}, desde);
        // Built by hand because the move must carry the left button as held down, which
        // QTest::mouseMove cannot say.
        QMouseEvent mueve(QEvent::MouseMove, QPointF(desde + QPoint(23, 9)), d->hoja->mapToGlobal(QPointF(desde + QPoint(23, 9))),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d->hoja, &mueve);
        QMouseEvent mas(QEvent::MouseMove, QPointF(desde + QPoint(41, 1)), d->hoja->mapToGlobal(QPointF(desde + QPoint(41, 1))),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d->hoja, &mas);
        QTest::mouseRelease(d->hoja, Qt::LeftButton, {}, desde + QPoint(41, 1));
        // 41 px = 0.5125 in -> 0.5 (ten steps); 1 px = 0.0125 in -> nothing.
        EXPECT_EQ(d->seleccionado()->caja.topLeft(), QPointF(1.0, 0.1));
        const int tras_arrastre = d->pasos();
        // Two mouse moves between press and release still make a single undo step.
        EXPECT_EQ(tras_arrastre, 1);

        // Dragging the lower right corner sizes it.
        const QRect c2 = d->hoja->caja(0, 0);
        // Not bottomRight(), which in a QRect lies one pixel inside the true edge.
        const QPoint esquina = c2.topLeft() + QPoint(c2.width(), c2.height());
        QTest::mousePress(d->hoja, Qt::LeftButton, {}, esquina);
        // At 80 pixels to the inch, -40 and 8 pixels are -0.5 and 0.1 in, so 3 by 0.25 becomes 2.5
        // by 0.35 while the top left corner stays.
        QMouseEvent crece(QEvent::MouseMove, QPointF(esquina + QPoint(-40, 8)), d->hoja->mapToGlobal(QPointF(esquina + QPoint(-40, 8))),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d->hoja, &crece);
        QTest::mouseRelease(d->hoja, Qt::LeftButton, {}, esquina + QPoint(-40, 8));
        EXPECT_EQ(d->seleccionado()->caja, QRectF(1.0, 0.1, 2.5, 0.35));

        // Typing a text key by key is one step; so is each key move.
        d->ETexto->selectAll();
        QTest::keyClicks(d->ETexto, QStringLiteral("Otro"));
        tecla(d->hoja, Qt::Key_Left);
        tecla(d->hoja, Qt::Key_Left);
        // The drag, the resize, the whole typed text and the two key moves: 1 + 1 + 1 + 2.
        EXPECT_EQ(d->pasos(), 5);

        tecla(d, Qt::Key_Z, Qt::ControlModifier);
        // The two moves went from 1.0 to 0.95 and 0.90; one undo returns to 0.95 and keeps the
        // object selected.
        EXPECT_EQ(d->seleccionado()->caja.x(), 0.95);
        tecla(d, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d->seleccionado()->caja.x(), 1.0);
        EXPECT_EQ(d->seleccionado()->texto, "Otro");
        d->BDeshacer->click();
        EXPECT_EQ(d->seleccionado()->texto, "Listado de artículos");
        d->BDeshacer->click();
        // The resize is undone but not the drag, so the box has its first size at the dragged
        // place.
        EXPECT_EQ(d->seleccionado()->caja, QRectF(1.0, 0.1, 3, 0.25));
        d->BDeshacer->click();
        EXPECT_EQ(d->plantilla(), inicial);
        EXPECT_EQ(d->pasos(), 0);
        d->BDeshacer->click();   // nothing left: a beep
        EXPECT_EQ(d->plantilla(), inicial);
        tecla(d, Qt::Key_Escape);
    });
    // Only the undo with no steps left beeped.
    EXPECT_EQ(script.beeps(), 1);
}

TEST_F(DesignerTest, AddsLineFrameAndTextToTheSelectedBandDeletesBySupr) {
    disene([&](Disenador* d) {
        // The band that is selected decides where the three buttons below put their objects.
        d->seleccione(0, -1);
        d->BLinea->click();
        EXPECT_EQ(d->seleccionado()->tipo, TipoObjeto::Linea);
        EXPECT_EQ(d->seleccionado()->caja.height(), 0);
        d->hoja->setFocus();
        tecla(d->hoja, Qt::Key_Down, Qt::ShiftModifier);   // a line may slope
        EXPECT_EQ(d->seleccionado()->caja.height(), 0.05);
        d->BMarco->click();
        EXPECT_EQ(d->seleccionado()->tipo, TipoObjeto::Rectangulo);
        d->BTexto->click();
        EXPECT_EQ(d->seleccionado()->nombre, "Texto1");
        // The two objects of the sample plus the line, the frame and the text.
        EXPECT_EQ(d->plantilla().bandas[0].objetos.size(), 5u);
        // The panel: frame and alignment of the text.
        d->CMarco->setChecked(true);
        d->CAlineacion->setCurrentIndex(1);
        d->CNegrita->setChecked(true);
        EXPECT_TRUE(d->seleccionado()->marco.algun_lado());
        EXPECT_EQ(d->seleccionado()->alineacion, report::Alineacion::Centro);
        EXPECT_TRUE(d->seleccionado()->fuente.bold);
        // A name another object has is refused.
        d->ENombre->setText(QStringLiteral("titulo"));
        // setText does not emit this signal, and the name is checked when editing finishes.
        emit d->ENombre->editingFinished();
        EXPECT_EQ(d->seleccionado()->nombre, "Texto1");
        d->hoja->setFocus();
        tecla(d->hoja, Qt::Key_Delete);
        EXPECT_FALSE(d->plantilla().objeto(QStringLiteral("Texto1")));
        EXPECT_EQ(d->plantilla().bandas[0].objetos.size(), 4u);
        tecla(d, Qt::Key_F2);
        tecla(d, Qt::Key_Escape);
    });
    EXPECT_EQ(mensajes(), QStringList({QStringLiteral("Ya hay un objeto con el nombre titulo.")}));
    const report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l);
    ASSERT_EQ(l.plantilla->bandas[0].objetos.size(), 4u);
    // Added objects follow the two of the sample in the order they were made, and the file keeps
    // that order.
    EXPECT_EQ(l.plantilla->bandas[0].objetos[2].tipo, TipoObjeto::Linea);
    EXPECT_EQ(l.plantilla->bandas[0].objetos[3].tipo, TipoObjeto::Rectangulo);
}

TEST_F(DesignerTest, BrokenFileNamesFileAndLineAndIsWrittenOnlyWhenAgreed) {
    // The JSON breaks off after a key with no value, so it cannot be parsed.
    const QByteArray roto = "{\n  \"titulo\": \"x\",\n  \"bandas\": [ {\n    \"tipo\": \n";
    ASSERT_TRUE(writeBytes(ruta, roto));
    guion([&](Disenador* d) {
        EXPECT_TRUE(d->danada());
        EXPECT_EQ(d->plantilla(), report::plantilla_vacia());
        // A change is needed so that leaving has something to ask about.
        d->BTexto->click();
        tecla(d, Qt::Key_F2);   // refused: the file stays
        EXPECT_TRUE(d->modificada());
        EXPECT_EQ(readBytes(ruta), roto);
        tecla(d, Qt::Key_Escape);
    });
    // Queued after the driver but before the opening. The error shown on opening takes neither of
    // these answers.
    script.no().yes();   // the first F2; then leaving
    EXPECT_FALSE(abra());
    ASSERT_GE(script.shown().size(), 1);
    // The error comes first, before the designer's own questions.
    EXPECT_EQ(script.shown()[0].kind, kit::dialogs::Kind::Error);
    const QString mensaje = script.shown()[0].text;
    EXPECT_TRUE(mensaje.contains(ruta)) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("línea"))) << mensaje.toStdString();
    EXPECT_EQ(readBytes(ruta), roto);

    // Agreed: written over, and it reads.
    guion([&](Disenador* d) {
        d->BTexto->click();
        tecla(d, Qt::Key_F2);
        // A save that went through clears the mark, which is why the next F2 asks nothing.
        EXPECT_FALSE(d->danada());
        tecla(d, Qt::Key_F2);   // no second question
        tecla(d, Qt::Key_Escape);
    });
    script.yes();
    EXPECT_TRUE(abra());
    const report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l) << l.error.toStdString();
    EXPECT_TRUE(l.plantilla->objeto(QStringLiteral("Texto1")));
}

TEST_F(DesignerTest, MissingFileOpensEmptyAndSaveMakesItsFolder) {
    // Neither this file nor its folder exists; the change must come before disene, which opens
    // whatever ruta holds.
    ruta = dir.filePath(QStringLiteral("Facturacion/Reportes/ruteroart.informe"));
    EXPECT_TRUE(disene([&](Disenador* d) {
        // A missing file is a new template, not a damaged one, so saving needs no permission.
        EXPECT_FALSE(d->danada());
        EXPECT_EQ(d->plantilla(), report::plantilla_vacia());
        EXPECT_EQ(d->LCampos->count(), 2);
        d->LCampos->setCurrentRow(0);
        d->BCampo->click();
        // No band was selected by the test, yet the field lands in band 1 of the empty template.
        EXPECT_EQ(d->banda(), 1) << "a field goes to the data band";
        tecla(d, Qt::Key_F2);
        tecla(d, Qt::Key_Escape);
    }));
    EXPECT_TRUE(mensajes().isEmpty());
    const report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l) << l.error.toStdString();
    // at() throws if the band came back empty, where an index would read out of bounds.
    EXPECT_EQ(l.plantilla->bandas[1].objetos.at(0).texto, "[ARTICULO]");
}

TEST_F(DesignerTest, PreviewPrintsTheDesignOnTheOpenersData) {
    guion([&](Disenador* d) {
        d->hoja->setFocus();
        tecla(d->hoja, Qt::Key_Tab);
        d->ETexto->selectAll();
        QTest::keyClicks(d->ETexto, QStringLiteral("Sin grabar"));
        // Opens the preview on top of the designer and returns when it has closed, so the Esc
        // below goes to the designer.
        tecla(d, Qt::Key_F5);
        tecla(d, Qt::Key_Escape);
    });
    QStringList vistos;
    // Queued second because the preview is the second window to show, inside the designer's
    // driver.
    script.modal([&](kit::Window* w) {
        auto* vista = qobject_cast<page::TFormMyPreview*>(w);
        ASSERT_TRUE(vista);
        // Copied out here because the preview window does not outlast its driver's turn.
        vistos = textos(vista->document());
    });
    script.yes();   // leaving with the unsaved text
    EXPECT_FALSE(abra());
    // The unsaved title, the memo and the three rows together show that the preview takes the
    // design from memory and the data from the opener.
    for (const char* t : {"Sin grabar", "Bodega principal", "A-100", "B-200", "C-300"})
        EXPECT_TRUE(vistos.contains(QString::fromUtf8(t))) << t << ": " << vistos.join('|').toStdString();
}

} // namespace
