/*
 * Builds the windows that deliver, withdraw and photograph an asset held by one customer, all
 * editing CLIENTE_ACTIVOS rows through one dataset. The base constructor takes the customer's NIT
 * and prepares dataset and form; a derived constructor adds its own fields and then calls
 * abra_activos last, because that call places the finished form and opens the rows. The start
 * function given to abra_activos appends a row or finds the one to edit. Asset codes travel
 * through the shared slot fdmcnt->activo_elegido, which is emptied on reading so that a choice
 * serves once.
 */
#include "sales/activos_cliente.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

VELMORA_REGISTRE_VENTANA(Tfcliactivoe)
VELMORA_REGISTRE_VENTANA(Tfcliactivor)
VELMORA_REGISTRE_VENTANA(Tfcliactivoimg)

namespace {

// The object name matters: fila_activo finds the ENit box again by it. Without focus the box is
// also skipped when tabbing between the editable fields.
kit::Box* solo_lectura(QWidget* dueno, const char* nombre) {
    auto* e = new kit::Box(dueno);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// The NIT has to be taken first, since it becomes the query's parameter. Taking it empties
// fdmter->nit_consulta, so the caller must fill that slot before creating another of these
// windows.
TMarcoActivoCliente::TMarcoActivoCliente(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarcoMaestro(parent, nombre, titulo) {
    nit = kit::take(fdmter->nit_consulta);
    editar_tras_fallo = true;
    maestro = CActivos = datos("CActivos", "SELECT * FROM CLIENTE_ACTIVOS WHERE TERC_NIT = :TERC_NIT");
    CActivos->setParam("TERC_NIT", nit);
    FActivo = formulario(CActivos);
    auto* nombre_ = solo_lectura(this, "ENombre");
    kit::fitChars(nombre_, 60);
    ENombre = nombre_;   // TERC_NOM
    EDescripcion = solo_lectura(this, "EDescripcion");
    EMarca = solo_lectura(this, "EMarca");
    EModelo = solo_lectura(this, "EModelo");
}

// Adds the rows shared by the three windows. With con_lista the code can be typed or picked from
// the list; without it the code is read-only and has no button.
void TMarcoActivoCliente::fila_activo(bool con_lista) {
    QFormLayout* f = FActivo->layout();
    kit::Box* caja_nit = solo_lectura(this, "ENit");
    kit::fitChars(caja_nit, 20);   // TERC_NIT
    f->addRow("Cliente:", en_fila({caja_nit, ENombre}));
    findChild<QLineEdit*>("ENit")->setText(nit);
    QLineEdit* codigo = FActivo->text("ACFJ_COD", {}, "EActivo");
    if (con_lista)
        f->addRow("Activo:", en_fila({codigo, tres_puntos("BActivos", [] { ventanas::abra(QStringLiteral("Tfactivos")); })}));
    else {
        codigo->setReadOnly(true);
        f->addRow("Activo:", codigo);
    }
    f->addRow(L("Descripción:"), EDescripcion);
    f->addRow("Marca:", EMarca);
    f->addRow("Modelo:", EModelo);
}

// Looks the code up in activos_fijos, because the customer's row holds just the code. An unknown
// or empty code that finds no row blanks the three boxes, so the previous asset's description does
// not linger.
void TMarcoActivoCliente::muestre_activo(const QString& codigo) {
    fb::Statement st(fdm->Velmora, L("select acfj_desc, acfj_marca, acfj_modelo from activos_fijos where acfj_cod = ?"));
    st.bind(0, codigo);
    st.execute();
    const bool hay = st.next();
    EDescripcion->setText(hay ? st.value(0).toString() : QString());
    EMarca->setText(hay ? st.value(1).toString() : QString());
    EModelo->setText(hay ? st.value(2).toString() : QString());
}

// Call it after the form has its fields. The opening function fills the name, hooks the code field
// and runs inicio last, so inicio works on an open dataset.
void TMarcoActivoCliente::abra_activos(QSize tamano, const std::function<void()>& inicio) {
    cuerpo()->addLayout(FActivo->layout());
    cuerpo()->addStretch(1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    abra(tamano, {CActivos}, [this, inicio] {
        ENombre->setText(fdmter->nombre_cliente(nit));
        // Typing or assigning another code refreshes the description. edite_activo does not count
        // on this hook and calls muestre_activo itself after moving to a row.
        CActivos->field("ACFJ_COD").onChange = [this](ds::Field& f) { muestre_activo(f.asString()); };
        if (inicio) inicio();
    });
}

bool TMarcoActivoCliente::edite_activo(const QString& codigo) {
    // An empty code is refused before locate is tried, and gets the same message as a code missing
    // from the customer's rows. In both cases the dataset is not put into edit.
    if (codigo.isEmpty() || !CActivos->locate("ACFJ_COD", codigo)) {
        kit::dialogs::warning(L("El activo ") + codigo + L(" no está entregado al cliente."), this);
        return false;
    }
    CActivos->edit();
    muestre_activo(codigo);
    return true;
}

// ---------------------------------------------------------------- deliver

Tfcliactivoe::Tfcliactivoe(QWidget* parent)
    : TMarcoActivoCliente(parent, "Fcliactivoe", "Entregar Activo al cliente") {
    // A choice left from an earlier window never reaches this delivery.
    fdmcnt->activo_elegido.clear();
    fila_activo(true);
    FActivo->date("CLAC_FECENT", "Fecha entrega:", "EFechaEntrega");
    FActivo->number("CLAC_VALOR", "Valor:", "EValor");
    FActivo->text("CLAC_OBS", "Observaciones:", "EObservaciones");
    // Coming back from the asset list activates this window, and that is when the pick is
    // collected. The slot is emptied even if the window is not built yet or nothing was picked.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            const QString elegido = kit::take(fdmcnt->activo_elegido);
            if (!construida() || elegido.isEmpty()) return;
            // After a save the dataset may be out of edit state, and a field can be assigned only
            // while editing.
            if (!CActivos->isEditing()) CActivos->edit();
            CActivos->field("ACFJ_COD") = elegido;
        });
    });
    abra_activos({406, 339}, [this] {
        CActivos->append();
        // The form has no bound field for the NIT, and the query parameter filters rows without
        // filling the column, so the new row gets it here.
        CActivos->field("TERC_NIT") = nit;
        CActivos->field("CLAC_FECENT") = QDate::currentDate();
    });
}

// ---------------------------------------------------------------- withdraw

Tfcliactivor::Tfcliactivor(QWidget* parent) : TMarcoActivoCliente(parent, "Fcliactivor", "Retirar activo al cliente") {
    // Taken now and carried into the opening function by copy, so the activation handler below
    // sees only later picks.
    const QString codigo = kit::take(fdmcnt->activo_elegido);
    fila_activo(true);
    FActivo->date("CLAC_FECENT", "Fecha entrega:", "EFechaEntrega")->setReadOnly(true);
    FActivo->number("CLAC_VALOR", "Valor:", "EValor")->setReadOnly(true);
    FActivo->text("CLAC_OBS", "Observaciones:", "EObservaciones")->setReadOnly(true);
    FActivo->date("CLAC_FECRET", "Fecha retiro:", "EFechaRetiro");
    FActivo->memo("CLAC_OBSREC", "Observaciones al retiro:", "EObservacionesRetiro");
    // fila_activo(true) leaves the code writable because delivery needs that; here the list button
    // stays but typing is blocked.
    findChild<QLineEdit*>("EActivo")->setReadOnly(true);
    // An asset picked in the list moves to its row; the row's own asset never changes.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            const QString elegido = kit::take(fdmcnt->activo_elegido);
            const QString actual = CActivos->field("ACFJ_COD").asString();
            if (!construida() || elegido.isEmpty() || elegido == actual) return;
            // What was typed on the current row stays pending for the save.
            if (CActivos->isEditing()) CActivos->post();
            // With A1 on screen and A2 picked, A1 is posted and A2 goes into edit. If the customer
            // does not hold A2, the warning appears and A1 is put back into edit.
            if (!edite_activo(elegido)) edite_activo(actual);
        });
    });
    abra_activos({406, 398}, [this, codigo] {
        // edite_activo has already told the user, so the exception only has to stop the opening.
        if (!edite_activo(codigo)) throw ds::Abort();
    });
}

// ---------------------------------------------------------------- photo

Tfcliactivoimg::Tfcliactivoimg(QWidget* parent)
    : TMarcoActivoCliente(parent, "Fcliactivoimg", L("Imágen del activo en el cliente")) {
    const QString codigo = kit::take(fdmcnt->activo_elegido);
    fila_activo(false);
    IImagen = new QLabel(this);
    IImagen->setObjectName("IImagen");
    IImagen->setMinimumSize(480, 260);
    IImagen->setAlignment(Qt::AlignCenter);
    IImagen->setFrameShape(QFrame::Box);
    cuerpo()->addWidget(IImagen, 1);
    // QLabel has no click signal, so the mouse release is watched instead.
    al_evento(IImagen, QEvent::MouseButtonRelease, [this] { acciones([this] { cargue_imagen(); }); });
    abra_activos({506, 433}, [this, codigo] {
        if (!edite_activo(codigo)) throw ds::Abort();
        QPixmap p;
        p.loadFromData(CActivos->field("CLAC_IMAGEN").value().toBytes());
        // Scaled to fit 480 x 260 with its proportions kept: a 1920 x 1080 picture is limited by
        // its height and shows at 462 x 260. A row without a picture gives a null pixmap and an
        // empty label.
        IImagen->setPixmap(p.scaled(IImagen->minimumSize(), Qt::KeepAspectRatio));
    });
}

void Tfcliactivoimg::cargue_imagen() {
    const QString archivo = kit::dialogs::openFileName(
        L("Imagen del activo"), {},
        L("Archivos de mapas de bits (*.bmp);;Archivos JPEG (*.jpg);;Archivos WMF (*.wmf)"));
    if (archivo.isEmpty()) return;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        kit::dialogs::warning(L("No se pudo leer la imagen."), this);
        return;
    }
    // The file is read before the row is touched, so a file that cannot be opened leaves the
    // stored picture alone.
    const QByteArray bytes = f.readAll();
    if (!CActivos->isEditing()) CActivos->edit();
    CActivos->field("CLAC_IMAGEN") = bytes;
    QPixmap p;
    p.loadFromData(bytes);
    // The scaling is for the label alone; the field keeps the file's full bytes.
    IImagen->setPixmap(p.scaled(IImagen->minimumSize(), Qt::KeepAspectRatio));
}
