/*
 * Lists a vendor's points ledger, imports opening points into it, and registers, reprints and
 * reports on vendor points. The windows open one another by name and pass their choice through
 * text fields of fdmter: the ledger leaves a vendor code for the redemption window, which leaves a
 * redemption id for the printing one. Each constructor builds its datasets and controls first and
 * ends with the base's opening call, whose callback does the work that needs open data. Range and
 * key values travel as query parameters, and text that is not a number becomes NULL on the way.
 */
#include "field_sales/ptosvend.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "sales/fdmcar.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

// Windows are opened by class name, as in ventanas::abra("Tffactorptosv") below, so the registered
// name and the text in those calls must stay the same.
VELMORA_REGISTRE_VENTANA(Tfptosvend)
VELMORA_REGISTRE_VENTANA(Tfredimirptosv)
VELMORA_REGISTRE_VENTANA(Tfbuscredencionv)
VELMORA_REGISTRE_VENTANA(Tfconsrediptosv)
VELMORA_REGISTRE_VENTANA(Tffactorptosv)
VELMORA_REGISTRE_VENTANA(Tfrngptosvend)

namespace {

using puntos::fecha;

// A vendor code handed over as text: its number, or NULL.
fb::Value codigo_vendedor(const QString& texto) {
    // toInt() needs the whole trimmed text to be a number: " 12 " gives 12, while "12a" and an
    // empty text give NULL. In a condition such as vend_cod = :VEND a NULL matches no row, so a
    // missing vendor yields an empty ledger rather than that of vendor 0.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? fb::Value(v) : fb::Value();
}

} // namespace

// ---------------------------------------------------------------- ledger

Tfptosvend::Tfptosvend(QWidget* parent) : TMarcoPuntos(parent, "Fptosvend", "Puntos por vendedor") {
    vendedor_ = codigo_vendedor(kit::take(fdmter->vendedor_elegido));
    const QDate hoy = QDate::currentDate();
    // Both dates are inclusive. The left join keeps movements whose document type is not in
    // tipo_documento, with OPERACION null, and ptvt_id settles the order of movements of the same
    // day.
    CPuntos = datos("CPuntos",
                    "select p.*, left(t.tido_nomcorto, 10) as operacion from puntos_vendedor p "
                    "left join tipo_documento t on t.tido_cod = p.ptvt_tipodoc "
                    "where p.vend_cod = :VEND and p.ptvt_fecha >= :DESDE and p.ptvt_fecha <= :HASTA "
                    "order by p.ptvt_fecha, p.ptvt_id");

    EAcumulados = new QLineEdit(this);
    EAcumulados->setObjectName("EAcumulados");
    EAcumulados->setReadOnly(true);
    // The range starts as the whole current month, future days included: in April it runs from the
    // 1st to the 30th.
    Fechain = fecha(this, "Fechain", QDate(hoy.year(), hoy.month(), 1));
    Fechafin = fecha(this, "Fechafin", QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    BConfigura = new QPushButton("Configura", this);
    BConfigura->setObjectName("BConfigura");
    connect(BConfigura, &QPushButton::clicked, this, [] { ventanas::abra("Tffactorptosv"); });
    auto* cabeza = new QFormLayout;
    cabeza->addRow("Puntos acumulados", en_fila({EAcumulados, BConfigura}));
    cabeza->addRow("Fecha Inicial:", en_fila({Fechain, new QLabel("Fecha Final:", this), Fechafin}));
    cuerpo()->addLayout(cabeza);

    DBGridEh1 = rejilla(CPuntos, "DBGridEh1", "Puntos");
    DBGridEh1->addColumn("PTVT_FECHA", "Fecha", 80);
    DBGridEh1->addColumn("OPERACION", "Operación", 90);
    DBGridEh1->addColumn("PTVT_SALDO", "Saldo", 100);
    DBGridEh1->addColumn("PTVT_DB", "Débitos", 90).setFooter(kit::FooterKind::Sum, "#,###.00");
    DBGridEh1->addColumn("PTVT_CR", "Créditos", 90).setFooter(kit::FooterKind::Sum, "#,###.00");
    DBGridEh1->setReadOnly(true);
    DBNavigator1 = navegador(CPuntos, "DBNavigator1", kit::NavMoves | kit::NavRefresh, false);
    cuerpo()->addWidget(DBNavigator1);

    importacion(hoy, false, [this] { importe(); });

    // The vendor comes from the current ledger row, not from vendedor_. With no rows an empty text
    // is handed over, which also overwrites any earlier choice, and the redemption then starts
    // with its vendor blank.
    BRedimir = boton("F5: Redimir", "BRedimir", [this] {
        fdmter->vendedor_elegido = CPuntos->isActive() && !CPuntos->isEmpty()
                                       ? CPuntos->field("VEND_COD").asString()
                                       : QString();
        ventanas::abra("Tfredimirptosv");
    }, Qt::Key_F5);
    BIniciales = boton("F9: Iniciales", "BIniciales", [this] {
        EFecha->setDate(QDate::currentDate());
        PImportar->show();
        EArchivo->setFocus();
    }, Qt::Key_F9);
    separe();
    BReporte = boton("F: Reporte", "BReporte", [] { ventanas::abra("Tfrngptosvend"); });
    BCerrar = boton("Esc:Cerrar", "BCerrar", [this] { closeWindow(); }, Qt::Key_Escape);
    // Connected after the first two boxes have received their starting dates, so setting those
    // does not trigger a read. Of the three, EFecha is no parameter of the ledger query; changing
    // it just reads the same range again.
    for (kit::DateBox* d : {Fechain, Fechafin, EFecha})
        connect(d, &kit::DateBox::dateChanged, this, [this] { acciones([this] { lea_libro(); }); });

    // The ledger and the total are separate reads: lea_libro() does not touch EAcumulados, so
    // later date changes or an import leave the total as it was at opening. A NULL total shows as
    // a blank box, not as 0.
    abra({640, 518}, {}, [this] {
        lea_libro();
        const fb::Value t = fdm->Velmora.scalar(L("select ptacum from consulta_puntos_vendedor(?, ?)"),
                                                {vendedor_, Fechafin->date()});
        EAcumulados->setText(t.isNull() ? QString() : QString::number(t.toDecimal().toInt64()));
    });
}

// The dataset is closed first so that open() runs the query again with the new parameters. All
// three are set each time, which lets every caller use this without preparing anything.
void Tfptosvend::lea_libro() {
    CPuntos->close();
    CPuntos->setParam("VEND", vendedor_);
    CPuntos->setParam("DESDE", Fechain->date());
    CPuntos->setParam("HASTA", Fechafin->date());
    CPuntos->open();
}

// Nothing is written unless the reader returns the complete set of records. The vendor key is
// converted with a plain toInt(), which would turn other text into 0, so the insert relies on the
// reader having refused such keys.
void Tfptosvend::importe() {
    const std::optional<std::vector<puntos::Inicial>> filas = puntos::lea_iniciales(
        EArchivo->text().trimmed(), PBProgreso, true, QStringLiteral("el vendedor no es un número."), this);
    if (!filas) return;
    // One row at a time: a refused vendor is reported and the rest go on.
    for (size_t i = 0; i < filas->size(); ++i) {
        // Each insert has its own acciones() call, so a failure ends that call and not the loop.
        // The points go in as a debit, with credit and balance 0, dated with the panel's date.
        acciones([&] {
            fdm->Velmora.exec(L("insert into puntos_vendedor (ptvt_id, vend_cod, ptvt_fecha, ptvt_tipodoc, ptvt_iddoc, "
                                "ptvt_db, ptvt_cr, ptvt_saldo) values (0, ?, ?, 31, 0, ?, 0, 0)"),
                              {(*filas)[i].clave.toInt(), EFecha->date(), (*filas)[i].puntos});
        });
        // Writing fills the second half of the bar, whether or not the row was accepted: with 4
        // records it shows 62, 75, 87 and 100. The division is safe from zero because an empty set
        // never enters the loop.
        PBProgreso->setValue(50 + int((i + 1) * 50 / filas->size()));
    }
    kit::dialogs::information("Importación finalizada.", this);
    PImportar->hide();
    lea_libro();
}

// ---------------------------------------------------------------- redemption

Tfredimirptosv::Tfredimirptosv(QWidget* parent) : TMarcoMaestro(parent, "Fredimirptosv", "Redimir puntos vendedor") {
    vendedor_ = kit::take(fdmter->vendedor_elegido);
    // The window works on the row with id 0, the one a redemption holds until it is properly
    // registered. Opening it therefore finds either nothing, and nueva() starts a redemption, or
    // one left behind earlier.
    maestro = CRedeptos = datos("CRedeptos", "SELECT * FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = :ID");
    CRedeptos->setParam("ID", 0);
    editar_tras_fallo = true;
    campo_id = "PTVR_ID";
    procedimiento_id = "CAMBIE_ID_REDPTOSV";
    CVendedores = datos("CVendedores",
                        "select vend_cod, vend_nombre from vendedores where vend_estado = 'A' order by vend_nombre");

    FRedencion = formulario(CRedeptos);
    ENumero = FRedencion->text("PTVR_NUMERO", {}, "ENumero");
    ENumero->setReadOnly(true);
    BBuscar = tres_puntos("BBuscar", [] { ventanas::abra("Tfbuscredencionv"); });
    EFecha = FRedencion->date("PTVR_FECHA", {}, "EFecha");
    CBVendedor = FRedencion->lookup("PTVR_VEND", CVendedores, "VEND_COD", "VEND_NOMBRE", {}, "CBVendedor");
    BVendedores = tres_puntos("BVendedores", [] { ventanas::abra("Tfvendedores"); });
    EPremio = FRedencion->text("PTVR_PREMIO", {}, "EPremio");
    EPuntos = FRedencion->number("PTVR_PUNTOS", {}, "EPuntos");
    auto* filas = new QFormLayout;
    filas->addRow(QStringLiteral("Número:"), en_fila({ENumero, BBuscar}));
    filas->addRow(QStringLiteral("Fecha:"), EFecha);
    filas->addRow(QStringLiteral("Vendedor:"), en_fila({CBVendedor, BVendedores}));
    filas->addRow(QStringLiteral("Premio:"), EPremio);
    filas->addRow(QStringLiteral("Puntos:"), EPuntos);
    cuerpo()->addLayout(filas);

    separe();
    SpeedButton1 = boton("F2: Grabar", "SpeedButton1", [this] { grabar(); }, Qt::Key_F2);
    SpeedButton2 = boton("ESC: Cancelar", "SpeedButton2", [this] {
        descarte();
        closeWindow();
    }, Qt::Key_Escape);
    // The id is read from the row after saving, since before that it is still 0, and must be in
    // fdmter before the printing window opens. That window is modal with this one as parent, so
    // closing comes last.
    despues_de_grabar = [this] {
        fdmter->redencion_elegida = CRedeptos->field("PTVR_ID").asString();
        ventanas::abra_modal("Tfimpredencionv", this);
        closeWindow();
    };

    // CRedeptos is opened here and not through the list, because whether it has a row decides how
    // the window starts.
    abra({508, 211}, {CVendedores}, [this] {
        CRedeptos->open();
        if (CRedeptos->isEmpty()) return nueva();
        switch (kit::dialogs::abortRetry("Se encontró un documento de redención previo que no está correctamente "
                                         "registrado. Desea Eliminarlo o Recuperarlo?",
                                         this)) {
        case kit::dialogs::Answer::Abort:
            // Deleting the leftover does not start a new redemption: the window closes, and the
            // next opening finds no row 0 and begins afresh.
            fdm->Velmora.exec("delete from puntos_vend_redencion where ptvr_id = ?", {0});
            CRedeptos->close();
            QTimer::singleShot(0, this, &kit::Window::closeWindow);   // not shown yet
            break;
        case kit::dialogs::Answer::Retry:
            // The recovered row keeps its own number, date and vendor; the vendor handed over is
            // not applied, as only nueva() uses it.
            CRedeptos->edit();
            break;
        default:
            break;
        }
    });
}

// A highest number of "000041" gives "000042". With no redemptions, or a highest value that is not
// a number, ok stays false and the result is "000001". Six is a minimum width, so 999999 is
// followed by the seven digits of 1000000. The number is only read, not reserved, so two open
// windows can propose the same one.
QString Tfredimirptosv::siguiente_numero() {
    const fb::Value mayor = fdm->Velmora.scalar(L("select max(ptvr_numero) from puntos_vend_redencion"));
    bool ok = false;
    const int n = mayor.isNull() ? 0 : mayor.toString().trimmed().toInt(&ok);
    return QStringLiteral("%1").arg(ok ? n + 1 : 1, 6, 10, QLatin1Char('0'));
}

// Id 0 matches the :ID this window queries with, which is how an unfinished redemption is found
// again at the next opening.
void Tfredimirptosv::nueva() {
    CRedeptos->append();
    CRedeptos->field("PTVR_ID") = 0;
    CRedeptos->field("PTVR_NUMERO") = siguiente_numero();
    CRedeptos->field("PTVR_FECHA") = QDate::currentDate();
    CRedeptos->field("PTVR_VEND") = codigo_vendedor(vendedor_);
    CRedeptos->field("PTVR_ANULADO") = QStringLiteral("N");
}

// ---------------------------------------------------------------- consultation

Tfconsrediptosv::Tfconsrediptosv(QWidget* parent)
    : TMarcoMaestro(parent, "Fconsrediptosv", "Consulta de Redención de puntos vendedor") {
    maestro = CRedeptos = datos("CRedeptos", "SELECT * FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = :ID");
    // Unlike the redemption window, this list has no filter on vend_estado, so a redemption of a
    // vendor who is no longer active still shows the name.
    CVendedores = datos("CVendedores", "select vend_cod, vend_nombre from vendedores order by vend_nombre");
    bool ok = false;
    const int id = fdmter->redencion_elegida.toInt(&ok);
    // A failed toInt() leaves 0, which is the id of an unfinished redemption, so -1 is sent
    // instead to keep that row from being shown.
    CRedeptos->setParam("ID", ok ? id : -1);

    FRedencion = formulario(CRedeptos);
    auto* numero = FRedencion->text("PTVR_NUMERO", {}, "ENumero");
    numero->setReadOnly(true);
    auto* filas = new QFormLayout;
    filas->addRow(QStringLiteral("Número:"), numero);
    filas->addRow(QStringLiteral("Fecha:"), FRedencion->date("PTVR_FECHA", {}, "EFecha"));
    filas->addRow(QStringLiteral("Vendedor:"),
                  FRedencion->lookup("PTVR_VEND", CVendedores, "VEND_COD", "VEND_NOMBRE", {}, "CBVendedor"));
    filas->addRow(QStringLiteral("Puntos:"), FRedencion->number("PTVR_PUNTOS", {}, "EPuntos"));
    filas->addRow(QStringLiteral("Premio:"), FRedencion->text("PTVR_PREMIO", {}, "EPremio"));
    cuerpo()->addLayout(filas);

    separe();
    SpeedButton1 = boton("F2: Imprimir", "SpeedButton1", [this] {
        // The id is set again from the row shown, so the print matches this window even if the
        // shared choice changed while it was open.
        fdmter->redencion_elegida = CRedeptos->field("PTVR_ID").asString();
        ventanas::abra_modal("Tfimpredencionv", this);
        descarte();
        closeWindow();
    }, Qt::Key_F2);
    SpeedButton2 = boton("ESC: Cancelar", "SpeedButton2", [this] {
        descarte();
        closeWindow();
    }, Qt::Key_Escape);

    // CRedeptos is in the list here, its parameter being already set, so its row can be tested at
    // once.
    abra({508, 211}, {CVendedores, CRedeptos}, [this] {
        if (CRedeptos->isEmpty()) {
            kit::dialogs::information("No se encontró el documento de redención.", this);
            QTimer::singleShot(0, this, &kit::Window::closeWindow);   // not shown yet
            return;
        }
        CRedeptos->edit();
    });
}

// ---------------------------------------------------------------- factors

Tffactorptosv::Tffactorptosv(QWidget* parent)
    : TMarcoPlanPuntos(parent, "Ffactorptosv", "Factores puntos vendedor", fdmcar->TPtosvend->commandText(),
                       "COPU_COD", "Factor puntos vend") {
    // Only the statement text is taken from fdmcar's TPtosvend, which must exist before this
    // window is built; the rows edited are those of CPlan.
    TPtosvend = CPlan;
    DBGridEh1->addColumn("COPU_COD", "Cód", 40);
    DBGridEh1->addColumn("COPU_FACTOR", "Factor Vnd", 100);
    DBGridEh1->addColumn("COPU_FACTORCL", "Factor Cliente", 100);
    termine({312, 265});
}

// ---------------------------------------------------------------- report

const QStringList Tfrngptosvend::kColumnasExportacion = {
    QStringLiteral("CODVEN"), QStringLiteral("NOMVEN"), QStringLiteral("FECDOC"), QStringLiteral("NUMDOC"),
    QStringLiteral("MONDOC"), QStringLiteral("FECREC"), QStringLiteral("NUMREC"), QStringLiteral("MONREC"),
    QStringLiteral("COMI"),   QStringLiteral("DB"),     QStringLiteral("CR"),     QStringLiteral("CLIENTE")};

namespace {

// The vendor code of a range list: the item's code, or what was typed in.
fb::Value codigo_lista(const QComboBox* c) {
    // Typing in an editable combo can leave the old index in place, so the item's code counts only
    // while the text still equals the item. If item 3 was picked and "15" typed over it, the
    // result is 15. Otherwise the first word is converted: "12 Ana" gives 12, and a blank text
    // gives NULL.
    const int i = c->currentIndex();
    if (i > 0 && c->currentText() == c->itemText(i)) return c->itemData(i).toInt();
    return codigo_vendedor(c->currentText().section(u' ', 0, 0));
}

} // namespace

Tfrngptosvend::Tfrngptosvend(QWidget* parent) : VentanaInforme(parent, "Frngptosvend", "Puntos vendedor") {
    CVendedores = datos("CVendedores", "select vend_cod, vend_nombre from vendedores order by vend_cod");
    fechas(grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox1")));
    titulo();
    auto* g = grupo(QStringLiteral("Rango de vendedores"), QStringLiteral("GroupBox2"));
    VenIni = new QComboBox(g);
    VenIni->setObjectName("VenIni");
    VenFin = new QComboBox(g);
    VenFin->setObjectName("VenFin");
    auto* f = new QFormLayout(g);
    // Editable boxes accept codes that are not in the list, and NoInsert keeps typed text from
    // being added to it.
    for (auto [c, texto] : {std::pair{VenIni, "Desde:"}, std::pair{VenFin, "Hasta:"}}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        f->addRow(QString::fromLatin1(texto), c);
    }
    for (const char* c : {"MONDOC", "MONREC", "DB", "CR"})
        informe->addDecimalField(QString::fromLatin1(c), 2).setDisplayFormat(QStringLiteral("#,###.00"));

    // Runs when the report is requested, so it takes the boxes as they are then. The full range is
    // written into the boxes themselves because compone_titulo takes its text from them, giving
    // "Vendedores:0...99999". If just one box is blank, it is not filled in and that limit goes as
    // NULL.
    consulta = [this] {
        if (VenIni->currentText().isEmpty() && VenFin->currentText().isEmpty()) {
            VenIni->setEditText(QStringLiteral("0"));
            VenFin->setEditText(QStringLiteral("99999"));
        }
        return Consulta{QStringLiteral("select * from puntos_vendedor_fechas(:VENINI, :VENFIN, :FECINI, :FECFIN)"),
                        {{QStringLiteral("VENINI"), codigo_lista(VenIni)},
                         {QStringLiteral("VENFIN"), codigo_lista(VenFin)},
                         {QStringLiteral("FECINI"), fecha_inicial()},
                         {QStringLiteral("FECFIN"), fecha_final()}}};
    };
    compone_titulo = [this] {
        return "Vendedores:" + VenIni->currentText() + "..." + VenFin->currentText() + " Fechas:" + EFecIni->text() +
               "..." + EFecFin->text();
    };
    // The listing prints eight of the twelve export columns; FECREC, NUMREC, MONREC and COMI
    // appear only in the export. Column names here must match fields returned by
    // puntos_vendedor_fechas.
    disene = [](page::Listing& l) {   // the layout "Puntosvend"
        l.addColumn("CODVEN", "Vendedor", 0.6).code = true;
        l.addColumn("NOMVEN", "Nombre", 1.8);
        l.addColumn("FECDOC", "Fecha", 0.8);
        l.addColumn("NUMDOC", "Documento", 0.9).code = true;
        l.addColumn("MONDOC", "Valor", 1.0, Qt::AlignRight);
        l.addColumn("CLIENTE", "Cliente", 1.8);
        l.addColumn("DB", "Débitos", 0.9, Qt::AlignRight);
        l.addColumn("CR", "Créditos", 0.9, Qt::AlignRight);
        l.totals = false;
    };
    exportacion(QStringLiteral("Puntosvend"), kColumnasExportacion);
    texto_exportar = QStringLiteral("F4: Exportar");
    botones();
    bindKey(Qt::Key_F4, [this] { exporte(); });
    // The lists are filled in the callback because they are built from the rows of CVendedores,
    // which is opened first.
    abra_informe({379, 248}, {CVendedores}, [this] {
        lista_codigos(VenIni, CVendedores, QStringLiteral("VEND_COD"), QStringLiteral("VEND_NOMBRE"));
        lista_codigos(VenFin, CVendedores, QStringLiteral("VEND_COD"), QStringLiteral("VEND_NOMBRE"));
    });
}
