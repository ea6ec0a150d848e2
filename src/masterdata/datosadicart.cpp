/*
 * Two detail windows for one article, both built on TMarcoDetalle, whose constructor takes the
 * article code that their queries are bound to. The first edits the article's own ARTICULO row
 * through bound boxes, a check box, a memo and a photo panel. The second lists the article's
 * ARTICULO_ALERTAS rows in a grid and stamps each new row with article, item number and user. Each
 * constructor sets up its dataset first, then the controls bound to it, and calls abra last with
 * the work that needs open data.
 */
#include "masterdata/datosadicart.h"

#include "masterdata/grupinve.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfdatosadicart)
VELMORA_REGISTRE_VENTANA(Tfalertas)

// ==================================================================== additional data

Tfdatosadicart::Tfdatosadicart(QWidget* parent)
    : TMarcoDetalle(parent, "Fdatosadicart", "Datos adicionales artículo") {
    // The same dataset is the window's maestro and the source of every bound control here, so the
    // parameter has to be set before abra opens it.
    maestro = CArticulo = datos("CArticulo", "SELECT * FROM ARTICULO WHERE ARTI_COD = :COD");
    CArticulo->setParam("COD", articulo);
    editar_tras_fallo = true;

    kit::Form* f = formulario(CArticulo);
    EArticulo = f->text("ARTI_COD", {}, "EArticulo");
    EDescripcion = f->text("ARTI_DES", {}, "EDescripcion");
    // Code and description only identify the article: they cannot be typed in and take no focus,
    // so tabbing starts at the measures.
    for (QLineEdit* e : {EArticulo, EDescripcion}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    EPeso = f->number("ARTI_PESO", {}, "EPeso");
    ELargo = f->number("ARTI_LARGO", {}, "ELargo");
    EAncho = f->number("ARTI_ANCHO", {}, "EAncho");
    EAlto = f->number("ARTI_ALTO", {}, "EAlto");
    CBPesoauto = f->check("ARTI_PESOAUTO", "Lee peso automáticamente", "S", "N", "CBPesoauto", kit::Form::Detached);
    MObservacion = f->memo("ARTI_OBS", {}, "MObservacion");
    PFoto = new TPanelImagen(this, "PFoto", "Foto", CArticulo, "ARTI_FOTO");

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Artículo:", this));
    arriba->addWidget(EArticulo);
    arriba->addWidget(EDescripcion, 1);
    auto* medidas = new QGridLayout;
    // Each entry gives label, box and unit, and its position in the list is its grid row; a new
    // measure needs only one more entry.
    const std::tuple<const char*, QLineEdit*, const char*> filas[] = {
        {"Peso:", EPeso, "gr."}, {"Largo:", ELargo, "cm."}, {"Ancho:", EAncho, "cm."}, {"Alto:", EAlto, "cm."}};
    int fila = 0;
    for (auto [etiqueta, caja, unidad] : filas) {
        caja->setMaximumWidth(90);
        medidas->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), fila, 0);
        medidas->addWidget(caja, fila, 1);
        medidas->addWidget(new QLabel(QString::fromUtf8(unidad), this), fila, 2);
        ++fila;
    }
    // After four measures fila is 4: the check box spans the three columns of row 4, and the
    // increment leaves 5, an empty row that takes the spare height and keeps the boxes together at
    // the top.
    medidas->addWidget(CBPesoauto, fila++, 0, 1, 3);
    medidas->setRowStretch(fila, 1);
    auto* nota = new QVBoxLayout;
    nota->addWidget(new QLabel("Descripción adicional del artículo:", this));
    nota->addWidget(MObservacion, 1);
    auto* centro = new QHBoxLayout;
    centro->addLayout(medidas);
    centro->addLayout(nota, 1);
    centro->addWidget(PFoto);
    cuerpo()->addLayout(arriba);
    cuerpo()->addLayout(centro, 1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("ESC: Cancelar", "BCancelar", [this] { closeWindow(); });

    abra({722, 346}, {CArticulo}, [this, f] {
        PFoto->show();
        if (CArticulo->isEmpty()) {
            f->setReadOnly(true);   // no such article: nothing to edit
            return;
        }
        // Reached only with a row present, since an empty result has returned above; the row is
        // already in editing when the photo is shown.
        CArticulo->edit();
        PFoto->muestre();
    });
}

// ==================================================================== alerts

Tfalertas::Tfalertas(QWidget* parent) : TMarcoDetalle(parent, "Falertas", "Alertas artículo") {
    maestro = CAlertas = datos("CAlertas", "SELECT * FROM ARTICULO_ALERTAS WHERE ARTI_COD = :ARTI_COD ORDER BY ARTI_ITEM");
    CAlertas->setParam("ARTI_COD", articulo);
    // Runs for each new row and fills the columns the user does not type. The counter goes up
    // before use: with 4 as the highest stored item, the new rows get 5 and then 6. Cancelling a
    // new row does not lower it, so numbers may have gaps but are not handed out twice in one
    // window.
    CAlertas->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ARTI_COD") = articulo;
        d.field("ARTI_ITEM") = ++item;
        d.field("ARAL_USUARIO") = fdm->usuario;
    };
    DBGridEh1 = rejilla(CAlertas, "DBGridEh1", "Alertas");
    DBGridEh1->addColumn("ARAL_MENSAJE", "Mensaje", 280);
    DBGridEh1->addColumn("ARAL_FECHAINI", "Fecha inicial", 80);
    DBGridEh1->addColumn("ARAL_FECHAFIN", "Fecha final", 80);
    // Filled by onNewRecord from the current user, so the grid does not let it be changed.
    DBGridEh1->addColumn("ARAL_USUARIO", "Usuario", 70).setReadOnly();
    esc_cierra(DBGridEh1);
    DBNavigator1 = navegador(CAlertas, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost |
                                                           kit::NavCancel);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    // Each activation returns the focus to the grid; with the grid as context object, the
    // connection ends when the grid is destroyed.
    connect(this, &kit::Window::activated, DBGridEh1, [this] { DBGridEh1->setFocus(); });
    // The counter has to be loaded before the first insert. An article without alerts gives 0, so
    // its first alert is number 1.
    abra({560, 206}, {CAlertas}, [this] { item = maximo("ARTICULO_ALERTAS", "ARTI_ITEM"); });
}
