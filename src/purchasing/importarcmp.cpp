/*
 * Imports purchase invoices from a text file through three windows. The first two leave their
 * choices in the importar_ fields of fdm, and the third reads them from there, so each step must
 * store its values before it opens the next. In step 3, importe feeds the file to an Agrupador;
 * each invoice that closes goes to escriba, which checks it with revise, fills CFactura and
 * CDetalle, and saves the pair before the next one. A bad invoice is dropped whole and listed in
 * rechazos_ while the run goes on, and resumen reports the outcome.
 */
#include "purchasing/importarcmp.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/form.h"
#include "purchasing/captura_compra.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>

// The steps open one another by class name given as text, so renaming a class means changing the
// string passed to ventanas::abra as well.
VELMORA_REGISTRE_VENTANA(Tfimportarcmp1)
VELMORA_REGISTRE_VENTANA(Tfimportarcmp2)
VELMORA_REGISTRE_VENTANA(Tfimportarcmp3)

using namespace importacion_compras;

namespace {


// The connection keeps the numbers it writes while this lives (the purchase documents'
// insert triggers read NUMERO_FIJO), whatever the series' automatic numbering.
class NumeroFijo {
public:
    // A USER_SESSION context variable belongs to the connection and outlives a transaction, so one
    // guard covers all the invoices of a run, however many saves they take.
    explicit NumeroFijo(fb::Database& bd) : bd_(bd) {
        bd_.scalar(L("SELECT RDB$SET_CONTEXT('USER_SESSION', 'NUMERO_FIJO', 'S') FROM RDB$DATABASE"));
    }
    // Setting the variable to NULL removes it, so documents entered later on this connection are
    // numbered as usual. Errors are swallowed because an exception leaving a destructor, perhaps
    // during unwinding, would end the program.
    ~NumeroFijo() {
        try {
            bd_.scalar(L("SELECT RDB$SET_CONTEXT('USER_SESSION', 'NUMERO_FIJO', NULL) FROM RDB$DATABASE"));
        } catch (...) {
        }
    }

private:
    // Held by reference: the database object has to outlive the guard.
    fb::Database& bd_;
};

// Series and number an invoice of the file is written with (step 1's series and
// "000001" when the file gives none).
QString nombre_factura(const Factura& f) {
    // For a series FC chosen in step 1 and an invoice without prefix or number this gives
    // FC000001. The defaults must stay equal to those escriba stores, or the messages would name
    // another invoice than the one written.
    return (f.prefijo.isEmpty() ? fdm->importar_prefijo : f.prefijo) + (f.numero.isEmpty() ? QStringLiteral("000001") : f.numero);
}

QLabel* titulo(const QString& texto) {
    auto* l = new QLabel(texto);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// ==================================================================== step 1

Tfimportarcmp1::Tfimportarcmp1(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fimportarcmp1"), L("Importación de datos compras")) {
    CPrefijos = datos(QStringLiteral("CPrefijos"),
                      L("select * from prefijos where tido_cod=21 and pref_activo = 'S' order by pref_pre"));
    CBodegas = datos(QStringLiteral("CBodegas"), L("SELECT * FROM BODEGA ORDER BY BODE_NOM"));
    cuerpo()->addWidget(titulo(L("Asistente de Importación de datos : Paso 1 de 3")));
    auto* arriba = new QFormLayout;
    CBImportar = new QComboBox;
    CBImportar->setObjectName(QStringLiteral("CBImportar"));
    // The position is the value: siguiente stores the index as importar_tipo, and step 3 takes 0
    // as invoices and adds the index to 27 to choose the column map. Reordering the items would
    // change both.
    CBImportar->addItems({L("Facturas"), L("Remisiones")});
    arriba->addRow(L("Importar:"), CBImportar);
    cuerpo()->addLayout(arriba);
    auto* grupo = new QGroupBox(L("Datos de la factura"));
    GBFactura = grupo;
    grupo->setObjectName(QStringLiteral("GBFactura"));
    auto* f = new QFormLayout(grupo);
    EFecha = new kit::DateBox(this, QDate::currentDate());
    EFecha->setObjectName(QStringLiteral("EFecha"));
    f->addRow(L("Fecha:"), EFecha);
    CBPrefijo = new QComboBox;
    CBPrefijo->setObjectName(QStringLiteral("CBPrefijo"));
    f->addRow(L("Prefijo:"), CBPrefijo);
    ENumero = new QLineEdit;
    ENumero->setObjectName(QStringLiteral("ENumero"));
    ENumero->setReadOnly(true);
    f->addRow(L("Número inicial:"), ENumero);
    CBBodega = new QComboBox;
    CBBodega->setObjectName(QStringLiteral("CBBodega"));
    f->addRow(L("Bodega:"), CBBodega);
    cuerpo()->addWidget(grupo);
    cuerpo()->addStretch();
    // The invoice defaults apply to index 0 only, so the group is disabled for delivery notes.
    connect(CBImportar, &QComboBox::currentIndexChanged, this, [this](int i) { GBFactura->setEnabled(i == 0); });
    // Shows the PREF_ACTUAL of the chosen series. The field is read-only and follows the list.
    connect(CBPrefijo, &QComboBox::currentIndexChanged, this, [this](int) {
        const QString p = CBPrefijo->currentData().toString();
        ENumero->setText(CPrefijos->lookup(QStringLiteral("PREF_PRE"), {fb::Value(p)}, QStringLiteral("PREF_ACTUAL")).toString());
    });
    BSiguiente = boton(L("F2:Siguiente"), QStringLiteral("BSiguiente"), [this] { siguiente(); }, Qt::Key_F2);
    separe();
    BCancelar = boton(L("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    abra({405, 380}, {CPrefijos, CBodegas}, [this] {
        kit::fillList(CBPrefijo, *CPrefijos, QStringLiteral("PREF_PRE"), QStringLiteral("PREF_PRE"));
        kit::fillList(CBBodega, *CBodegas, QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"));
        // An index of -1 leaves the list without a selection when the query returned no rows.
        CBPrefijo->setCurrentIndex(CBPrefijo->count() > 0 ? 0 : -1);
        CBBodega->setCurrentIndex(CBBodega->count() > 0 ? 0 : -1);
        // QComboBox signals only a change of index, so selecting an entry that is already current
        // would not run the handler above; the number of the first series is therefore set
        // directly.
        ENumero->setText(CPrefijos->isEmpty() ? QString() : CPrefijos->value(0, CPrefijos->field(QStringLiteral("PREF_ACTUAL")).index()).toString());
    });
}

// Everything is stored before the next window opens, because step 3 reads importar_tipo in its
// constructor and the remaining defaults when the import runs.
void Tfimportarcmp1::siguiente() {
    fdm->importar_tipo = CBImportar->currentIndex();
    fdm->importar_prefijo = CBPrefijo->currentData().toString();
    fdm->importar_numero = ENumero->text();
    fdm->importar_bodega = CBBodega->currentData().toString();
    // QDateTime replaces the invalid QTime with midnight; step 3 uses only the date part.
    fdm->importar_fecha = QDateTime(EFecha->date(), QTime());
    ventanas::abra(QStringLiteral("Tfimportarcmp2"));
}

// ==================================================================== step 2

Tfimportarcmp2::Tfimportarcmp2(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fimportarcmp2"), L("Importación de datos compras 2/3")) {
    cuerpo()->addWidget(titulo(L("Asistente de Importación de datos compras: Paso 2 de 3")));
    auto* f = new QFormLayout;
    EArchivo = new QLineEdit;
    EArchivo->setObjectName(QStringLiteral("EArchivo"));
    BExplorar = new QPushButton(L("Explorar"));
    BExplorar->setObjectName(QStringLiteral("BExplorar"));
    connect(BExplorar, &QPushButton::clicked, this, [this] { acciones([this] { explore(); }); });
    f->addRow(L("Ubicación:"), en_fila({EArchivo, BExplorar}));
    cuerpo()->addLayout(f);
    auto* tipo = new QGroupBox(L("Tipo de archivo"));
    auto* t = new QVBoxLayout(tipo);
    t->addWidget(RBAncho = new QRadioButton(L("Ancho fijo (Cada columna tiene siempre el mismo ancho)")));
    t->addWidget(RBDelimitado = new QRadioButton(L("Delimitado (separado por comas, tabuladores, etc.)")));
    RBAncho->setObjectName(QStringLiteral("RBAncho"));
    RBDelimitado->setObjectName(QStringLiteral("RBDelimitado"));
    RBDelimitado->setChecked(true);
    cuerpo()->addWidget(tipo);
    auto* listas = new QFormLayout;
    CBSeparador = new QComboBox;
    CBSeparador->setObjectName(QStringLiteral("CBSeparador"));
    // The item data, not the visible text, travels to step 3, which uses its first character as
    // the separator.
    CBSeparador->addItem(L("Coma (,)"), QStringLiteral(","));
    CBSeparador->addItem(L("Punto y coma (;)"), QStringLiteral(";"));
    CBSeparador->addItem(L("Tabulador"), QStringLiteral("\t"));
    CBDelimitador = new QComboBox;
    CBDelimitador->setObjectName(QStringLiteral("CBDelimitador"));
    // Ninguno carries no character, and importe passes '\0' to the reader in that case.
    CBDelimitador->addItem(L("Ninguno"), QString());
    CBDelimitador->addItem(L("Comillas (\")"), QStringLiteral("\""));
    CBDelimitador->addItem(L("Comilla simple (')"), QStringLiteral("'"));
    listas->addRow(L("Separador:"), CBSeparador);
    listas->addRow(L("Delimitador de texto:"), CBDelimitador);
    cuerpo()->addLayout(listas);
    cuerpo()->addStretch();
    // Separator and text delimiter mean nothing for fixed-width columns, so both lists follow the
    // radio button.
    connect(RBAncho, &QRadioButton::toggled, this, [this](bool ancho) {
        CBSeparador->setEnabled(!ancho);
        CBDelimitador->setEnabled(!ancho);
    });
    BSiguiente = boton(L("F2:Siguiente"), QStringLiteral("BSiguiente"), [this] { siguiente(); }, Qt::Key_F2);
    separe();
    BCancelar = boton(L("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    abra({405, 380}, {});
}

void Tfimportarcmp2::explore() {
    const QString archivo = kit::dialogs::openFileName(
        L("Abrir"), {}, L("Archivos de texto (*.txt);;Archivos de valores separados por comas (*.csv)"), this);
    // Cancelling the dialog gives an empty name, and the path typed before is kept.
    if (!archivo.isEmpty()) EArchivo->setText(archivo);
}

// The path is checked here so that the user can correct it before going on to the map. That does
// not replace the test in importe, since the file can disappear or be locked in the meantime.
void Tfimportarcmp2::siguiente() {
    const QString archivo = EArchivo->text().trimmed();
    if (archivo.isEmpty()) {
        kit::dialogs::information(L("Debe indicar antes el archivo con los datos a importar."), this);
        return;
    }
    if (!QFileInfo(archivo).isFile()) {
        kit::dialogs::information(L("No se encontró el archivo a importar."), this);
        return;
    }
    fdm->importar_archivo = archivo;
    // 0 stands for fixed width and 1 for delimited.
    fdm->importar_tipo_archivo = RBAncho->isChecked() ? 0 : 1;
    fdm->importar_separador = CBSeparador->currentData().toString();
    fdm->importar_delimitador = CBDelimitador->currentData().toString();
    ventanas::abra(QStringLiteral("Tfimportarcmp3"));
}

// ==================================================================== step 3

Tfimportarcmp3::Tfimportarcmp3(QWidget* parent)
    : TMarcoMaestro(parent, QStringLiteral("Fimportarcmp3"), L("Importación de datos compras 3/3")) {
    // Copied once, so that the map loaded below and the later import agree on the type even if
    // step 1 stores another one while this window is open.
    tipo_ = fdm->importar_tipo;
    // An in-memory copy of the stored map: the user's changes to columns and check marks serve
    // this run, and nothing here writes them back to importacion_inventario.
    CMapa = new ds::ClientDataset(this, QStringLiteral("CMapa"));
    CMapa->addField(QStringLiteral("DATO"), ds::FieldType::Text, 60);
    CMapa->addField(QStringLiteral("COLUMNA"), ds::FieldType::Integer);
    CMapa->addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 50);
    CMapa->addField(QStringLiteral("ANCHO"), ds::FieldType::Integer);
    CMapa->addField(QStringLiteral("IMPORTAR"), ds::FieldType::Text, 2);
    // The invoice is written as the invoice window writes it: its statements, the frame's
    // save with the new id from CAMBIE_ID_COMPRAS and one apply of header and lines.
    maestro = CFactura = datos(QStringLiteral("CFactura"), fdmcmp->TFactcomp->commandText());
    CDetalle = datos(QStringLiteral("CDetalle"), fdmcmp->TFactcompDetalle->commandText());
    // The lines hang from the header through FACO_ID, so the CDetalle rows that escriba adds up
    // are those of the invoice being written.
    CDetalle->setMaster(CFactura, QStringLiteral("FACO_ID"));
    campo_id = QStringLiteral("FACO_ID");
    procedimiento_id = QStringLiteral("CAMBIE_ID_COMPRAS");
    // importe saves one invoice after another and reports once at the end, so the step after each
    // save is set to do nothing.
    despues_de_grabar = [] {};
    cuerpo()->addWidget(titulo(L("Asistente de Importación de datos: Paso 3 de 3")));
    cuerpo()->addWidget(new QLabel(L("En frente de cada data indique la columna en que se encuentra:")));
    DBGridEh1 = rejilla(CMapa, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn("NOMBRE", "Dato", 170).setReadOnly(true);
    DBGridEh1->addColumn("COLUMNA", "Columna", 55);
    DBGridEh1->addColumn("ANCHO", "Ancho", 50).setReadOnly(true);
    // mapa tests for exactly SI, so the values of the check box and that comparison have to change
    // together.
    DBGridEh1->addColumn("IMPORTAR", "Importar", 55).setCheckBox(QStringLiteral("SI"), QStringLiteral("NO"));
    auto* f = new QFormLayout;
    Progreso = new QProgressBar;
    Progreso->setObjectName(QStringLiteral("Progreso"));
    Progreso->setRange(0, 100);
    Progreso->setValue(0);
    f->addRow(L("Progeso:"), Progreso);
    EActual = new QLineEdit;
    EActual->setObjectName(QStringLiteral("EActual"));
    EActual->setReadOnly(true);
    f->addRow(L("Actual:"), EActual);
    cuerpo()->addLayout(f);
    BImportar = boton(L("F2:Importar"), QStringLiteral("BImportar"), [this] {
        // When importe returns false it has already told the user why, or typing is still
        // unfinished; the window stays open for another attempt.
        if (importe()) {
            kit::dialogs::information(resumen(), this);
            closeWindow();
        }
    }, Qt::Key_F2);
    separe();
    BCancelar = boton(L("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] { closeWindow(); });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    abra({405, 465}, {CMapa}, [this] {
        // k_ is the rounding setting that escriba hands to montos_compra::R for the total and the
        // fomento.
        k_ = fdm->configuracion_entero(L("COMPRAS"), L("DOCUMENTOS"), L("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"));
        cant_cero_ = TMarcoCompra::lineas_en_cero();
        ds::ClientDataset m(nullptr, QStringLiteral("QMapa"));
        m.setDatabase(&fdm->Velmora);
        // The left join keeps map rows whose column has no entry in nombres_campos; those show the
        // column name itself. The type is 27 for invoices and 28 for delivery notes.
        m.openSql(L("select i.imin_dato, i.imin_columna, i.imin_ancho, n.descripcion from importacion_inventario i "
                    "left join nombres_campos n on n.nombre = i.imin_dato where i.IMIN_TIPO = :TIPO order by i.imin_columna"),
                  {{QStringLiteral("TIPO"), tipo_ + 27}});
        for (m.first(); !m.eof(); m.next()) {
            CMapa->append();
            CMapa->field(QStringLiteral("DATO")) = m.field(QStringLiteral("IMIN_DATO")).asString();
            CMapa->field(QStringLiteral("COLUMNA")) = m.field(QStringLiteral("IMIN_COLUMNA")).asInt();
            CMapa->field(QStringLiteral("ANCHO")) = m.field(QStringLiteral("IMIN_ANCHO")).asInt();
            const QString nombre = m.field(QStringLiteral("DESCRIPCION")).asString();
            CMapa->field(QStringLiteral("NOMBRE")) = nombre.isEmpty() ? m.field(QStringLiteral("IMIN_DATO")).asString() : nombre;
            CMapa->field(QStringLiteral("IMPORTAR")) = QStringLiteral("SI");
            CMapa->post();
        }
        CMapa->first();
        // escriba appends to CFactura, so it must be open beforehand; the ID of -1 is given
        // because no existing invoice is being edited.
        CFactura->setParam(QStringLiteral("ID"), -1);
        CFactura->open();
        // The line's own key comes from the table's generator when the line is stored.
        CDetalle->field(QStringLiteral("FCDE_ID")).setRequired(false);
        // A value refused names its column as the map's "Dato" shows it.
        for (int i = 0; i < CMapa->rowCount(); ++i) {
            // Names are trimmed and upper-cased as Agrupador does it. findField gives nothing for
            // a name that a dataset lacks, so each label lands only where the column exists.
            const QString dato = CMapa->value(i, CMapa->field(QStringLiteral("DATO")).index()).toString().trimmed().toUpper();
            const QString nombre = CMapa->value(i, CMapa->field(QStringLiteral("NOMBRE")).index()).toString();
            for (ds::ClientDataset* d : {CFactura, CDetalle})
                if (ds::Field* f = d->findField(dato)) f->setDisplayLabel(nombre);
        }
    });
}

// Reads the rows by index, which leaves the grid's current row where the user had it. Rows that
// are not to be imported are returned as well; Agrupador skips them, as it does columns outside
// its range.
std::vector<FilaMapa> Tfimportarcmp3::mapa() const {
    std::vector<FilaMapa> filas;
    for (int i = 0; i < CMapa->rowCount(); ++i) {
        FilaMapa f;
        f.dato = CMapa->value(i, CMapa->field(QStringLiteral("DATO")).index()).toString();
        f.columna = CMapa->value(i, CMapa->field(QStringLiteral("COLUMNA")).index()).toInt();
        f.ancho = CMapa->value(i, CMapa->field(QStringLiteral("ANCHO")).index()).toInt();
        f.importar = CMapa->value(i, CMapa->field(QStringLiteral("IMPORTAR")).index()).toString() == QLatin1String("SI");
        filas.push_back(f);
    }
    return filas;
}

bool Tfimportarcmp3::importe() {
    // A value still being typed in the grid must reach CMapa before mapa reads it. If it cannot be
    // accepted, nothing is imported.
    if (!kit::commitTyping(this)) return false;
    if (CMapa->isEditing()) CMapa->post();
    // The window can stay open after a run that returned false, so counts, messages and caches
    // start afresh. Otherwise an article or supplier created since then would still be reported as
    // unknown.
    escritas_ = 0;
    rechazos_.clear();
    avisos_.clear();
    articulos_.clear();
    factores_.clear();
    existentes_.clear();
    QFile archivo(fdm->importar_archivo);
    if (!archivo.open(QIODevice::ReadOnly)) {
        kit::dialogs::information(L("Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté "
                                    "abierto en otra aplicación en este momento."),
                                  this);
        return false;
    }
    // The reader takes single characters: only the first byte of each setting counts, with a comma
    // when no separator was set.
    const QByteArray sep = fdm->importar_separador.toLatin1(), quote = fdm->importar_delimitador.toLatin1();
    core::DelimitedReader lector(archivo, sep.isEmpty() ? ',' : sep[0], quote.isEmpty() ? '\0' : quote[0],
                                 core::TextEncoding::Utf8OrLatin1);
    lector.onProgress = [this](qint64 leidos, qint64 total) {
        // With 512 of 2048 bytes read this shows 25. A total of 0 goes straight to 100, which
        // avoids dividing by zero.
        Progreso->setValue(total > 0 ? int(leidos * 100 / total) : 100);
    };
    Agrupador agrupador(mapa(), {fdm->importar_prefijo, fdm->importar_bodega, fdm->importar_fecha.date()});
    const bool facturas = tipo_ == 0;
    // Optional, so the variable is set for invoices only. Its destructor clears it on every way
    // out of importe, including an exception from the database.
    std::optional<NumeroFijo> fijo;
    if (facturas) fijo.emplace(fdm->Velmora);
    core::DelimitedRecord r;
    int omitidos = 0;
    while (lector.next(r)) {
        if (!facturas) continue;   // delivery notes: the file is read, nothing is written
        // The closed invoice is written before procese runs, because an error in the new record
        // must not affect the one already complete.
        if (std::optional<Factura> f = agrupador.registro(r)) {
            if (escriba(*f)) ++escritas_;
        }
        EActual->setText(agrupador.actual());
        // registro skips at most one record per call, so a higher count means that the current
        // record was the one skipped.
        if (agrupador.omitidos() > omitidos) {
            omitidos = agrupador.omitidos();
            rechazos_ << L("Línea ") + QString::number(agrupador.ultimo_omitido()) +
                             L(": el registro no pertenece a ninguna factura.");
        }
        try {
            agrupador.procese();
        } catch (const ErrorLinea& e) {
            // Without descarte the invoice would go on collecting lines and be written incomplete.
            // It also silences the records that follow with the same prefix and number, so a
            // broken invoice is listed once.
            agrupador.descarte();
            rechazos_ << e.mensaje;
        }
    }
    // The loop also ends when reading fails. The invoice still being built is then not written,
    // because the rest of its lines may be missing.
    if (!lector.error().isEmpty()) {
        kit::dialogs::information(L("Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté "
                                    "abierto en otra aplicación en este momento."),
                                  this);
        return false;
    }
    // The last invoice has no following record to close it, so it must be fetched here or it would
    // be lost.
    if (std::optional<Factura> f = agrupador.termine()) {
        if (escriba(*f)) ++escritas_;
    }
    Progreso->setValue(100);
    // Returning false keeps the window open and skips the summary, which speaks of invoices only.
    if (!facturas) {
        kit::dialogs::information(
            L("No se importó ningún documento: la importación de remisiones no está disponible."), this);
        return false;
    }
    return true;
}

QString Tfimportarcmp3::resumen() const {
    QString t = L("Importación finalizada. ");
    t += escritas_ == 0   ? L("No se grabó ninguna factura.")
         : escritas_ == 1 ? L("Se grabó 1 factura.")
                          : L("Se grabaron %1 facturas.").arg(escritas_);
    // A long list is cut: the box has to fit on the screen.
    constexpr int kMaximo = 40;
    // With 45 messages the box lists the first 40 and ends with a line saying that 5 more follow.
    // An empty list leaves out its heading too.
    auto lista = [&](const QString& titulo, const QStringList& l) {
        if (l.isEmpty()) return;
        t += L("\n\n") + titulo;
        for (const QString& x : l.mid(0, kMaximo)) t += u'\n' + x;
        if (l.size() > kMaximo) t += L("\n… y %1 más.").arg(l.size() - kMaximo);
    };
    lista(L("Facturas rechazadas:"), rechazos_);
    lista(L("Para revisar:"), avisos_);
    return t;
}

// Answers from a cache keyed by query text and code, so a supplier repeated on many invoices is
// looked up once. Misses are cached like hits.
bool Tfimportarcmp3::existe(const char* sql, const QString& codigo) {
    const auto clave = std::make_pair(QString::fromLatin1(sql), codigo);
    if (const auto it = existentes_.find(clave); it != existentes_.end()) return it->second;
    bool hay = false;
    try {
        hay = !fdm->Velmora.scalar(clave.first, {codigo}).isNull();
    } catch (const fb::Error& e) {
        // A code the database's character set cannot hold is in no table.
        if (e.kind() != fb::ErrorKind::Conversion) throw;
    }
    existentes_.emplace(clave, hay);
    return hay;
}

// Returns the first reason to refuse the invoice, or an empty text when it may be written. It runs
// before CFactura is touched, so a refusal here needs no clean-up. Header problems name the line
// of the invoice's first record, and line problems name their own.
QString Tfimportarcmp3::revise(const Factura& f) {
    const QString prefijo = f.prefijo.isEmpty() ? fdm->importar_prefijo : f.prefijo;
    const QString factura = nombre_factura(f);
    auto en = [](qint64 linea) { return L("Línea ") + QString::number(linea) + L(": "); };
    // Reached for an invoice that never had an article; one whose lines were all removed for
    // quantity 0 is refused earlier, in escriba.
    if (f.lineas.empty()) return en(f.linea) + L("la factura ") + factura + L(" no tiene artículos.");
    if (!existe("select 1 from prefijos where tido_cod = 21 and pref_pre = ?", prefijo))
        return en(f.linea) + L("el prefijo ") + prefijo + L(" no existe.");
    if (f.nit.trimmed().isEmpty()) return en(f.linea) + L("la factura ") + factura + L(" no tiene proveedor.");
    if (!existe("select 1 from proveedores where terc_nit = ?", f.nit))
        return en(f.linea) + L("el proveedor ") + f.nit + L(" no existe.");
    // The checks use the values that will be stored, so the defaults from step 1 are tested as
    // well.
    const QString bodega = f.bodega.isEmpty() ? fdm->importar_bodega : f.bodega;
    const char* const kBodega = "select 1 from bodega where bode_cod = ?";
    if (!existe(kBodega, bodega)) return en(f.linea) + L("la bodega ") + bodega + L(" no existe.");
    for (const Linea& l : f.lineas) {
        if (!l.bodega.isEmpty() && !existe(kBodega, l.bodega))
            return en(l.linea) + L("la bodega ") + l.bodega + L(" no existe.");
        // Articles share the cache with existe. The word in place of a query cannot clash, since
        // the other keys hold full SQL texts.
        const auto clave = std::make_pair(QStringLiteral("ARTICULO"), l.codigo);
        auto it = existentes_.find(clave);
        if (it == existentes_.end()) {
            bool hay = false;
            try {
                // The lookup goes through fdmArt, which can fail with either error type; in both,
                // only a conversion failure means that the article does not exist.
                hay = fdmArt->existe_articulo(l.codigo);
            } catch (const fb::Error& e) {
                if (e.kind() != fb::ErrorKind::Conversion) throw;
            } catch (const ds::DatasetError& e) {
                if (e.kind() != ds::ErrorKind::Conversion) throw;
            }
            it = existentes_.emplace(clave, hay).first;
        }
        if (!it->second) return en(l.linea) + L("el artículo ") + l.codigo + L(" no existe.");
    }
    return {};
}

// Returns true only if the invoice was saved. Each refusal adds one entry to rechazos_; an
// unexpected database error in revise passes through to the caller instead.
bool Tfimportarcmp3::escriba(const Factura& original) {
    // The window's rule for quantity 0; a negative quantity is written and told.
    Factura f = original;
    // Collected apart and added to avisos_ only after the save, so a refused invoice appears with
    // its reason alone and not also among those to look over.
    QStringList avisos;
    f.lineas.clear();
    for (const Linea& l : original.lineas) {
        const QString en = L("Línea ") + QString::number(l.linea) + L(": ");
        // cant_cero_ decides whether quantity 0 is allowed. For quantities 5, 0 and -2 with it
        // off, two lines remain, and the notices mention the 0 and the -2.
        if (l.cantidad.isZero() && !cant_cero_) {
            avisos << en + L("la cantidad es 0; la línea no se importó.");
            continue;
        }
        if (l.cantidad < Decimal()) avisos << en + L("la cantidad es negativa.");
        f.lineas.push_back(l);
    }
    if (!original.lineas.empty() && f.lineas.empty()) {
        rechazos_ << L("Línea ") + QString::number(f.linea) + L(": la factura ") + nombre_factura(f) +
                         L(" solo tiene líneas con cantidad 0.");
        return false;
    }
    if (QString motivo = revise(f); !motivo.isEmpty()) {
        rechazos_ << motivo;
        return false;
    }
    qint64 linea = f.linea;   // the file line whose value is being set
    // linea is captured by reference, so the message names whichever file line was being set when
    // the error came. The descarte called here is the window's, which drops the unsaved header and
    // lines so that the next invoice starts from a clean pair.
    auto rechace = [&](const QString& por_que) {
        rechazos_ << L("Línea ") + QString::number(linea) + L(": ") + por_que;
        descarte();
        return false;
    };
    try {
        CFactura->append();
        auto c = [this](const char* n) -> ds::Field& { return CFactura->field(QLatin1String(n)); };
        // A provisional key; the real one is assigned during the save through procedimiento_id.
        c("FACO_ID") = 0;
        // The same document type that the series queries filter on.
        c("TIDO_COD") = 21;
        c("PREF_PRE") = f.prefijo.isEmpty() ? fdm->importar_prefijo : f.prefijo;
        c("FACO_NUMERO") = f.numero.isEmpty() ? QStringLiteral("000001") : f.numero;
        c("BODE_COD") = f.bodega.isEmpty() ? fdm->importar_bodega : f.bodega;
        // Defaults come first and the file's values later, so the order matters: FACO_IMPTOS stays
        // N unless the file gives it.
        for (const char* n : {"FACO_IMPTOS", "FACO_ANULADO", "FACO_TRANSMIT", "NUMOK"}) c(n) = QStringLiteral("N");
        // The total below reads several of these amounts, so those the file omits have to be zero
        // and not null.
        for (const char* n : {"FACO_DTOPORC", "FACO_DTOMONTO", "FACO_ADICIONAL", "FACO_EXTRA", "FACO_RTFTEPORC",
                              "FACO_RTIVAPOR", "FACO_RTICAPOR", "FACO_RTCREEM", "FACO_DEGUELLO", "FACO_FOMENTO",
                              "FACO_DTOFPOR"})
            c(n) = Decimal();
        c("FACO_USUARIO") = fdm->usuario;
        c("FACO_FECHA") = f.fecha;
        // Without a due date or discount date of its own, the invoice takes its issue date for
        // both.
        c("FACO_VENCE") = f.vence.value_or(f.fecha);
        c("FACO_DTOFFECHA") = f.dtoffecha.value_or(f.fecha);
        if (!f.numprov.isEmpty()) c("FACO_NUMPROV") = f.numprov;
        if (!f.conc.isEmpty()) c("FACO_CONC") = f.conc;
        if (!f.obs.isEmpty()) c("FACO_OBS") = f.obs;
        c("TERC_NIT") = f.nit;
        for (const auto& [n, v] : f.montos) CFactura->field(n) = v;
        if (!f.imptos.isEmpty()) c("FACO_IMPTOS") = f.imptos;
        c("FACO_COTIZACI") = f.cotizaci;
        c("FACO_REMISION") = f.remision;
        c("FACO_ORDEN") = f.orden;
        // The header is posted before any line is added, because agregue_linea reads its warehouse
        // and its FACO_IMPTOS.
        CFactura->post();
        for (const Linea& l : f.lineas) {
            // Moves the error position to this line, so a value refused inside agregue_linea is
            // reported with the right line number.
            linea = l.linea;
            agregue_linea(l);
        }
        linea = f.linea;
        // The footer, as the invoice window works it out.
        Decimal iva, total, fomento;
        // Adds up the stored line values, not the file's, so the footer matches what is written.
        // FCDE_TOTAL includes the VAT, which is why it is subtracted again below.
        for (int i = 0; i < CDetalle->rowCount(); ++i) {
            iva += CDetalle->value(i, CDetalle->field(QStringLiteral("FCDE_IVAMONTO")).index()).toDecimal();
            total += CDetalle->value(i, CDetalle->field(QStringLiteral("FCDE_TOTAL")).index()).toDecimal();
            fomento += CDetalle->value(i, CDetalle->field(QStringLiteral("FCDE_FOMM")).index()).toDecimal();
        }
        CFactura->edit();
        const Decimal s = total - iva;
        c("FACO_IVAMONTO") = iva;
        // Take lines that total 119 with 19 of VAT, so s is 100. With a discount of 5 and an
        // additional charge of 2, the amount is 100 - 5 + 2 + 19 = 116 before R rounds it with k_.
        // Withholdings do not enter this sum.
        Decimal t = montos_compra::R(s - c("FACO_DTOMONTO").asDecimal() + c("FACO_ADICIONAL").asDecimal() + iva +
                                         c("FACO_EXTRA").asDecimal() - c("FACO_DEGUELLO").asDecimal(),
                                     k_);
        // The fomento of the lines replaces the amount the file gave in the header. It is rounded
        // on its own before it is subtracted, so the total agrees with the stored figure: a
        // fomento of 3 would turn 116 into 113.
        if (!fomento.isZero()) {
            c("FACO_FOMENTO") = montos_compra::R(fomento, k_);
            t = t - c("FACO_FOMENTO").asDecimal();
        }
        c("FACO_TOTAL") = t;
        CFactura->post();
    } catch (const ds::DatasetError& e) {
        // A value the column cannot hold (a character outside the database's set, ...).
        return rechace(e.message());
    } catch (const fb::Error& e) {
        return rechace(e.userMessage());
    } catch (const std::overflow_error&) {
        // A line's figures, or the sums of lines that each fit, past what the program can
        // register: the invoice is refused as any value that does not fit.
        return rechace(L("las cifras de la factura ") + nombre_factura(f) + L(" exceden las que se pueden registrar."));
    }
    // The database's refusal goes to the list, not to a box of its own; a number taken
    // already is said as such.
    QString rechazo;
    // Keeps the handlers in place before this save and puts them back on every way out. That is
    // essential, because the temporary handlers refer to local variables that end with this call.
    struct Escucha {
        ds::ClientDataset* d;
        decltype(ds::ClientDataset::onUpdateError) previo;
        ~Escucha() { d->onUpdateError = previo; }
    } escuchas[] = {{CFactura, CFactura->onUpdateError}, {CDetalle, CDetalle->onUpdateError}};
    for (Escucha& e : escuchas)
        e.d->onUpdateError = [&rechazo, &f](ds::ClientDataset& d, const ds::RowView&, const ds::DatasetError& error,
                                            ds::UpdateKind, const QString& origen) {
            const QString texto = fdm->texto_error_grabacion(error, origen);
            // Only the first error is kept. A key violation in the dataset without a master is the
            // header's, which means that the number is taken; one in the lines keeps the general
            // text.
            if (rechazo.isEmpty())
                rechazo = error.kind() == ds::ErrorKind::KeyViolation && d.master() == nullptr
                              ? L("la factura ") + nombre_factura(f) + L(" ya existe.")
                              : texto;
            // Stops the save at the first refusal; the rejected invoice is then discarded by
            // rechace.
            return ds::UpdateAction::Abort;
        };
    if (grabar()) {
        // Notices become visible only now that the invoice they speak of exists.
        avisos_ << avisos;
        return true;
    }
    linea = f.linea;
    // grabar can fail without calling the handlers, and a general reason is given then.
    return rechace(rechazo.isEmpty() ? L("la factura ") + nombre_factura(f) + L(" no se pudo grabar.") : rechazo);
}

// Adds one line to CDetalle in a fixed order: article defaults first, then the file's values over
// them, and the computed amounts last, because each stage reads fields set by the one before.
// Errors are not caught here; escriba turns them into a refusal.
void Tfimportarcmp3::agregue_linea(const Linea& l) {
    const QString bodega_cab = CFactura->field(QStringLiteral("BODE_COD")).asString();
    CDetalle->append();
    auto c = [this](const char* n) -> ds::Field& { return CDetalle->field(QLatin1String(n)); };
    c("FCDE_ITEM") = CDetalle->rowCount();
    // The header's warehouse is the default, replaced further down if the line names its own.
    c("BODE_COD") = bodega_cab;
    c("FCDE_ANULADO") = QStringLiteral("N");
    c("FCDE_TRANSMIT") = QStringLiteral("N");
    for (const char* n : {"FCDE_CANT", "FCDE_PRUNIT", "FCDE_IVAPORC", "FCDE_CONSUMO", "FCDE_FOMM", "FCDE_DTOPORC",
                          "FCDE_REMISIONADO", "FCDE_DEVUELTO"})
        c(n) = Decimal();
    // 1, 2. the article and its taxes (the consumption tax of one base unit)
    c("FCDE_CODBAR") = l.codigo;
    // Article data is fetched once for each code in the file. The code as written stays in
    // FCDE_CODBAR, while ARTI_COD takes the one that valide_articulo settled on.
    auto conocido = articulos_.find(l.codigo);
    if (conocido == articulos_.end()) {
        // valide_articulo and imptos_articulo write straight into the fields of the current line,
        // and their results are read back from there to fill the cache.
        fdmArt->valide_articulo(l.codigo, c("ARTI_COD"), c("FCDE_DESC"), c("FCDE_UNIDAD"));
        Articulo a{c("ARTI_COD").asString(), c("FCDE_DESC").asString(), c("FCDE_UNIDAD").asString(), {}, {}, {}};
        fdmArt->imptos_articulo(a.codigo, c("FCDE_IVAPORC"), c("FCDE_CONSUMO"));
        a.iva = c("FCDE_IVAPORC").asDecimal();
        a.consumo = c("FCDE_CONSUMO").asDecimal();
        a.fomento = fdm->Velmora.scalar(L("select arti_fomento from articulo where arti_cod = ?"), {a.codigo}).toDecimal();
        conocido = articulos_.emplace(l.codigo, a).first;
    }
    const Articulo& a = conocido->second;
    // Assigned for cached and newly read articles alike, since a cached one has had none of these
    // fields filled by the lookups.
    c("ARTI_COD") = a.codigo;
    c("FCDE_DESC") = l.descripcion.isEmpty() ? a.descripcion : l.descripcion;
    c("FCDE_UNIDAD") = a.unidad;
    c("FCDE_IVAPORC") = a.iva;
    c("FCDE_FOMP") = a.fomento;
    const QString articulo = a.codigo;
    // Taken from the cache and not from FCDE_CONSUMO, because that field is about to receive the
    // tax of the whole line.
    const Decimal consumo_base = a.consumo;
    // 3. warehouse, quantity, unit, factor
    if (!l.bodega.isEmpty()) c("BODE_COD") = l.bodega;
    c("FCDE_CANT") = l.cantidad;
    if (!l.unidad.isEmpty()) c("FCDE_UNIDAD") = l.unidad;
    // Built after the file's unit has replaced the article's, since the factor depends on the unit
    // finally used. Caching by article and unit lets one article appear in several units.
    const std::pair<QString, QString> clave{articulo, c("FCDE_UNIDAD").asString()};
    auto f = factores_.find(clave);
    if (f == factores_.end()) f = factores_.emplace(clave, fdmArt->factor_unidad(clave.first, clave.second)).first;
    const Decimal factor = f->second;
    c("FCDE_FACTOR") = factor;
    // 4. the line's consumption tax
    c("FCDE_CONSUMO") = montos_compra::monto(montos_compra::consumo_linea(consumo_base, l.cantidad, factor));
    // 5. the rest of the file's values
    if (!l.lote.isEmpty()) c("FCDE_LOTE") = l.lote;
    if (!l.referencia.isEmpty()) c("FCDE_REFERENCIA") = l.referencia;
    c("FCDE_PRUNIT") = l.prunit;
    const Decimal dtoporc = l.dtoporc.value_or(Decimal());
    c("FCDE_DTOPORC") = dtoporc;
    // A discount amount given in the file wins. Otherwise it is worked out per unit: a price of
    // 200 with 10 percent gives 200 * 10 / 100 = 20.
    c("FCDE_DTOMONTO") = l.dtomonto.value_or(montos_compra::monto(l.prunit * dtoporc / Decimal(100)));
    if (l.fomm) c("FCDE_FOMM") = *l.fomm;
    // Placed after the article's rate so that the file's rate prevails; the calculation below
    // reads the field and so uses whichever one remained.
    if (l.ivaporc) c("FCDE_IVAPORC") = *l.ivaporc;
    // 6, 7. base, VAT and total as the invoice window computes a line
    montos_compra::Linea m;
    m.cantidad = l.cantidad;
    m.costo = l.prunit;
    m.dto_porc = dtoporc;
    m.iva_porc = c("FCDE_IVAPORC").asDecimal();
    m.consumo = c("FCDE_CONSUMO").asDecimal();
    // Any value other than N makes the calculation treat prices as already including taxes.
    m.imptos_incluidos = CFactura->field(QStringLiteral("FACO_IMPTOS")).asString() != QLatin1String("N");
    const montos_compra::MontosLinea r = montos_compra::calcule_item(m);
    c("FCDE_IVAMONTO") = r.iva;
    c("FCDE_TOTAL") = r.total;
    // The line has to be posted before escriba adds up the footer from the rows of CDetalle.
    CDetalle->post();
}
