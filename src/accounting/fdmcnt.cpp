/*
 * Answers accounting questions for the rest of the program: whether a code can be posted to, what
 * it is called, whether a voucher number is taken, and which period the user works in. A service
 * checks argument lengths, opens a dataset with bound values, copies out the answer and closes the
 * dataset before it shows a message. Both charts share one path, with a boolean choosing the
 * statements and texts. Windows exchange choices through member fields such as cuenta_elegida, set
 * before a window opens and taken afterwards. The working period lives in ano_trabajo and
 * mes_trabajo, which must be loaded before dates are composed or months stepped.
 */
#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <QWidget>

Tfdmcnt* fdmcnt = nullptr;

namespace {


// CUEN_COD: a longer code names no account.
constexpr int kCuenta = 20;
// Parameter of the validation procedures: a longer code is refused without asking.
constexpr int kParametro = 255;

// Closes a service's dataset when the service is done with it.
struct Cierre {
    ds::ClientDataset& d;
    // Runs on a normal return and on an exception alike, so a failed read still leaves the dataset
    // closed for the next service that shares it.
    ~Cierre() { d.close(); }
};

// Texts of one chart.
struct Catalogo {
    const char* validacion;
    const char* nombres;
    const char* no_existe;
    const char* incompleta;
    const char* nivel;
    const char* auxiliares;
    const char* nueva;       // new-account window
    const char* ventana;     // the chart
    const char* inactiva;    // "La cuenta" / "La cuenta NIIF"
};

// Values are positional and must follow the field order of Catalogo. Both charts' statements take
// :CUENTA and yield the same column names (ERROR, CUEN_NOM, CUEN_ACTIVA), which lets valide and
// nombre run over either one unchanged.
const Catalogo kLocal{
    "select * from valide_cuenta_c(:CUENTA)",
    "select cuen_nom, cuen_activa from cuentas where cuen_cod = :CUENTA",
    "La cuenta especificada no existe. Desea Crearla?",
    "El código de cuenta está incompleto o demasiado largo.",
    "La cuenta es de nivel inferior al mínimo afectable.",
    "La cuenta indicada tiene auxiliares definidos.",
    "Tfnvacuenta",
    "Tfcuentas",
    "La cuenta ",
};

const Catalogo kNiif{
    "select * from valide_cuenta_niif_c(:CUENTA)",
    "select cuen_nom, cuen_activa from cuentas_niif where cuen_cod = :CUENTA",
    "La cuenta NIIF especificada no existe. Desea Crearla?",
    "El código de cuenta NIIF está incompleto o demasiado largo.",
    "La cuenta NIIF es de nivel inferior al mínimo afectable.",
    "La cuenta NIIF indicada tiene auxiliares definidos.",
    "Tfnvacuentaniif",
    "Tfcuentasniif",
    "La cuenta NIIF ",
};

const Catalogo& catalogo(bool niif) {
    return niif ? kNiif : kLocal;
}

} // namespace

// registros_ keeps the addresses of these members under their names, so a renamed field needs its
// text here changed too if lookups by name are to follow it.
Tfdmcnt::Tfdmcnt(QObject* parent)
    : QObject(parent),
      registros_(L("Tfdmcnt"), {{"cuenta_elegida", &cuenta_elegida},
                                {"cuenta_inicial", &cuenta_inicial},
                                {"proyecto_elegido", &proyecto_elegido},
                                {"centro_elegido", &centro_elegido},
                                {"subcentro_elegido", &subcentro_elegido},
                                {"consecutivo_comprobante", &consecutivo_comprobante},
                                {"plantilla_elegida", &plantilla_elegida},
                                {"activo_elegido", &activo_elegido},
                                {"concepto_elegido", &concepto_elegido}}) {
    setObjectName(QStringLiteral("fdmcnt"));
    // With no fdm the datasets are still created, only without a database, so the pointer members
    // are set either way.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    if (fdm)
        nombres_periodo = fdm->nombres_periodo;
    auto datos = [&](const char* nombre, const char* sql = "") {
        return new ds::ClientDataset(this, L(nombre), bd, L(sql));
    };
    QCuentas = datos("QCuentas", "select * from cuentas order by cuen_cod");
    QCuentasniif = datos("QCuentasniif", "select * from cuentas_niif where cuen_activa = 'S' order by cuen_cod");
    TCuentas = datos("TCuentas", "SELECT * FROM CUENTAS ORDER BY CUEN_COD");
    TCuentasniif = datos("TCuentasniif", "SELECT * FROM CUENTAS_NIIF ORDER BY CUEN_COD");
    TComprobante = datos("TComprobante", "SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :ID");
    TComprobantedet = datos("TComprobantedet", "SELECT * FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :ENCO_CONSEC");
    TComprobanteniif = datos("TComprobanteniif", "SELECT * FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :ENCO_CONSEC");
    // The detail statement's :ENCO_CONSEC has the name of the master's key field, which ties the
    // lines to the open voucher. TComprobante must already exist at this point.
    TComprobantedet->setMaster(TComprobante, L("ENCO_CONSEC"));
    TComprobanteniif->setMaster(TComprobante, L("ENCO_CONSEC"));
    TPlantilla = datos("TPlantilla", "SELECT * FROM PLANTILLA_ENCABEZADO WHERE PLAN_ID = :ID");
    TPlantilladet = datos("TPlantilladet", "SELECT * FROM PLANTILLA_DETALLE WHERE PLAN_ID = :PLAN_ID ORDER BY PLDE_ITEM");
    TPlantilladet->setMaster(TPlantilla, L("PLAN_ID"));
    QPlantillas = datos("QPlantillas", "select * from plantilla_encabezado");
    // From here down the datasets get no statement at creation; the services hand one to openSql
    // at each call, which is how CNombres serves projects, centres and subcentres in turn.
    CNomcuenta = datos("CNomcuenta");
    CValcuenta = datos("CValcuenta");
    CCentro = datos("CCentro");
    CNombres = datos("CNombres");
    CPadre = datos("CPadre");
    CSaldo = datos("CSaldo");
    CActivo = datos("CActivo");
    if (fdm)
        fdm->ConfigurarProviders(this);
    // The main window reaches the period loader through this static hook. It captures this object,
    // so it may not outlive it.
    Tfprincipal::cargue_periodo = [this] { cargue_periodo(); };
}

Tfdmcnt::~Tfdmcnt() {
    // Drops the hook that captured this object; otherwise a later call would run on a destroyed
    // module.
    Tfprincipal::cargue_periodo = nullptr;
}

// ---------------------------------------------------------------- accounts

bool Tfdmcnt::valide(const QString& codigo, bool niif) {
    const Catalogo& c = catalogo(niif);
    // Starting at 2 gives an over-long code the same message as an incomplete one without running
    // the query: 255 characters still reach the procedure, 256 do not.
    int error = 2;
    if (codigo.size() <= kParametro) {
        // The block ends before the switch, so CValcuenta is closed again by the time a dialog or
        // new-account window appears and may lead to another validation.
        Cierre cierre{*CValcuenta};
        CValcuenta->openSql(L(c.validacion), {{L("CUENTA"), codigo}});
        // A procedure that returns no row gives -1, which lands in the default branch and is
        // refused without a message.
        error = CValcuenta->isEmpty() ? -1 : int(CValcuenta->field(L("ERROR")).asInt());
    }
    switch (error) {
    case 0:
        return true;
    case 1: {
        if (!kit::dialogs::ask(L(c.no_existe)))
            return false;
        // Set before the window opens, because the new-account window takes its code from this
        // field.
        cuenta_elegida = codigo;
        // Checked first so that the code can be withdrawn when no window will take it; left in
        // place, a later reader of cuenta_elegida would mistake it for a choice.
        if (!ventanas::registrada(L(c.nueva))) {
            ventanas::abra(L(c.nueva));   // tells the user it is not available
            cuenta_elegida.clear();
            return false;
        }
        ventanas::abra(L(c.nueva));
        // True means that the user agreed and the creation window was opened. The code is not
        // validated again, and revise_cuenta therefore leaves it in its field.
        return true;
    }
    case 2:
        kit::dialogs::information(L(c.incompleta));
        return false;
    case 3:
        kit::dialogs::information(L(c.nivel));
        return false;
    case 4:
        kit::dialogs::information(L(c.auxiliares));
        return false;
    default:
        return false;
    }
}

bool Tfdmcnt::valide_cuenta(const QString& codigo) {
    return valide(codigo, false);
}

bool Tfdmcnt::valide_cuenta_niif(const QString& codigo) {
    return valide(codigo, true);
}

// Empty, over-long, unknown and inactive codes all give an empty text, so the result alone does
// not tell them apart; only the inactive one is announced.
QString Tfdmcnt::nombre(const QString& codigo, bool niif) {
    if (codigo.isEmpty() || codigo.size() > kCuenta)
        return {};
    const Catalogo& c = catalogo(niif);
    QString nombre, activa;
    {
        // Name and activity are copied out inside this block so that CNomcuenta is closed before
        // the message box below can appear.
        Cierre cierre{*CNomcuenta};
        CNomcuenta->openSql(L(c.nombres), {{L("CUENTA"), codigo}});
        if (CNomcuenta->isEmpty())
            return {};
        nombre = CNomcuenta->field(L("CUEN_NOM")).asString();
        activa = CNomcuenta->field(L("CUEN_ACTIVA")).asString();
    }
    if (activa == QLatin1String("N")) {
        kit::dialogs::information(L(c.inactiva) + codigo + L(" está inactiva."));
        return {};
    }
    return nombre;
}

QString Tfdmcnt::nom_cuenta(const QString& codigo) {
    return nombre(codigo, false);
}

QString Tfdmcnt::nom_cuenta_niif(const QString& codigo) {
    return nombre(codigo, true);
}

// Returns the first column of the first row as text, or an empty text when there is no row. A
// found row with an empty column looks the same to the caller. The text is built before cierre
// closes the dataset.
QString Tfdmcnt::primera(ds::ClientDataset& d, const QString& sql,
                        const std::vector<std::pair<QString, fb::Value>>& valores) {
    Cierre cierre{d};
    d.openSql(sql, valores);
    return d.isEmpty() ? QString() : d.field(0).asString();
}

QString Tfdmcnt::padre(const QString& codigo) {
    if (codigo.size() > kParametro)
        return {};
    return primera(*CPadre, L("select padre from padre(:CUENTA)"), {{L("CUENTA"), codigo}});
}

// An over-long account or date, like an answer without rows, gives a default Decimal and no
// message, so callers cannot tell "no such account" from "no balance".
Decimal Tfdmcnt::saldo_cuenta(const QString& codigo, const QString& fecha) {
    if (codigo.size() > kCuenta || fecha.size() > 8)
        return {};
    Cierre cierre{*CSaldo};
    CSaldo->openSql(L("select saldo from saldo_cuenta(:CUENTA, :FECHA)"), {{L("CUENTA"), codigo}, {L("FECHA"), fecha}});
    return CSaldo->isEmpty() ? Decimal() : CSaldo->field(L("SALDO")).asDecimal();
}

// ---------------------------------------------------------------- fixed assets

QString Tfdmcnt::desc_activo(const QString& codigo) {
    if (codigo.isEmpty() || codigo.size() > 15)   // ACFJ_COD: a longer code names no asset
        return {};
    return primera(*CActivo, L("select acfj_desc from activos_fijos where acfj_cod = :C"), {{L("C"), codigo}});
}

// ---------------------------------------------------------------- cost centres

namespace {
// PROY_COD, CENT_COD, SUBC_COD: a longer code names no row.
constexpr int kCentro = 4;
// Takes pointers so that one check covers one, two or three codes without copying them. Empty
// codes pass: only a length above four counts.
bool largos(std::initializer_list<const QString*> codigos) {
    for (const QString* c : codigos)
        if (c->size() > kCentro)
            return true;
    return false;
}
} // namespace

bool Tfdmcnt::valide_centro(const QString& proyecto, const QString& centro, const QString& subcentro) {
    QString ok;
    // Over-long codes skip the query and leave ok empty, so they end in the same message as a
    // centre the procedure rejects.
    if (!largos({&proyecto, &centro, &subcentro}))
        ok = primera(*CCentro, L("select ok from existe_centro(:P, :C, :S)"),
                     {{L("P"), proyecto}, {L("C"), centro}, {L("S"), subcentro}});
    if (ok == QLatin1String("S"))
        return true;
    kit::dialogs::information(L("Proyecto-Centro-subcentro Inactivo o no encontrado."));
    return false;
}

// The three name lookups share CNombres, which works because primera closes it before returning.
// Each level needs the codes of the levels above it, since a centre code is looked up within its
// project.
QString Tfdmcnt::nom_proyecto(const QString& proyecto) {
    if (largos({&proyecto}))
        return {};
    return primera(*CNombres, L("select proy_nom from proyectos where proy_cod = :P"), {{L("P"), proyecto}});
}

QString Tfdmcnt::nom_centro(const QString& proyecto, const QString& centro) {
    if (largos({&proyecto, &centro}))
        return {};
    return primera(*CNombres, L("select cent_nom from centros where proy_cod = :P and cent_cod = :C"),
                   {{L("P"), proyecto}, {L("C"), centro}});
}

QString Tfdmcnt::nom_subcentro(const QString& proyecto, const QString& centro, const QString& subcentro) {
    if (largos({&proyecto, &centro, &subcentro}))
        return {};
    return primera(*CNombres,
                   L("select subc_nom from subcentros where proy_cod = :P and cent_cod = :C and subc_cod = :S"),
                   {{L("P"), proyecto}, {L("C"), centro}, {L("S"), subcentro}});
}

// ---------------------------------------------------------------- vouchers

bool Tfdmcnt::existe_ComContable(const QString& tipo, const QString& prefijo, const QString& numero) {
    // Returns before touching consecutivo_comprobante, so an empty number leaves whatever
    // identifier was there.
    if (numero.isEmpty())
        return false;
    // The length test below applies to the completed number, the form in which the voucher is
    // searched, and not to what was typed.
    const QString completo = Tfdm::complete_numero(numero);
    // TICO_COD, PRCO_PREF and ENCO_NUMERO: longer values name no voucher.
    if (tipo.size() > 3 || prefijo.size() > 4 || completo.size() > 6) {
        consecutivo_comprobante.clear();
        return false;
    }
    // Uses the main module's general-purpose dataset, so no caller may hold fdm->CBorrar open
    // across this call. The result is also the hand-off to the voucher windows.
    consecutivo_comprobante =
        primera(*fdm->CBorrar,
                L("select enco_consec from comprobante_encabezado where tico_cod = :T and prco_pref = :P "
                  "and enco_numero = :N"),
                {{L("T"), tipo}, {L("P"), prefijo}, {L("N"), completo}});
    return !consecutivo_comprobante.isEmpty();
}

bool Tfdmcnt::valide_NumComConta(const QString& tipo, const QString& prefijo, const QString& propuesto,
                                 ds::Field& numero) {
    const QString valor = numero.asString();
    if (valor.isEmpty())
        return true;
    consecutivo_comprobante.clear();
    if (!existe_ComContable(tipo, prefijo, valor))
        return true;
    // Compared as text: only a number identical to the proposal is treated as the series' own and
    // moved on automatically. A different one is the user's choice, so the user is asked.
    if (valor != propuesto) {
        if (kit::dialogs::ask(L("Comprobante ") + valor + L(" previamente registrado. Consultar?")))
            return true;
        consecutivo_comprobante.clear();
        return false;
    }
    // The series' own number is taken: it moves on to the first free one.
    QString siguiente = valor;
    // With 120 proposed and taken, 121 is written to the series and then looked up; if it is taken
    // too, 122 follows. Writing before each lookup leaves the series row holding the number that
    // the field receives.
    do {
        siguiente = Tfdm::complete_numero(QString::number(siguiente.toLongLong() + 1));
        fdm->CBorrar->execSql(L("update prefijos_conta set pref_numero = :N where tico_cod = :T and prco_pref = :P"),
                              {{L("N"), siguiente}, {L("T"), tipo}, {L("P"), prefijo}});
    } while (existe_ComContable(tipo, prefijo, siguiente));
    ds::ClientDataset& d = numero.dataset();
    // The field can only be assigned while its row is being edited. By now consecutivo_comprobante
    // is empty, because the last lookup found no voucher.
    if (!d.isEditing())
        d.edit();
    numero = siguiente;
    return true;
}

// ---------------------------------------------------------------- the working period

int Tfdmcnt::ano_inicio() {
    return fdm->configuracion(L("CONTABILIDAD"), L("GENERAL"), L("AÑO DE INICIO")).trimmed().toInt();
}

int Tfdmcnt::mes_inicio() {
    // Converts the setting's 1 to 12 into the 0 to 11 used by mes_trabajo: 3 for March becomes 2.
    // A setting that is no number gives -1.
    return fdm->configuracion(L("CONTABILIDAD"), L("GENERAL"), L("MES DE INICIO")).trimmed().toInt() - 1;
}

int Tfdmcnt::dias_mes() {
    if (mes_trabajo < 0 || mes_trabajo > 11)
        return 31;   // "Ajustes" and "Cierre"
    const int ano = ano_trabajo.toInt();
    // The year matters for February: index 1 gives 29 in 2024 and 28 in 2023. A year that is not
    // positive is replaced by 1 so that QDate stays valid.
    return QDate(ano > 0 ? ano : 1, mes_trabajo + 1, 1).daysInMonth();
}

QString Tfdmcnt::compone_fecha(int dia) {
    const int ultimo = dias_mes();
    // The day is corrected and not refused, so callers get a date in any case. In February 2023,
    // day 30 becomes 28 and day 0 becomes 1.
    if (dia > ultimo || dia < 1) {
        kit::dialogs::beep();
        dia = dia < 1 ? 1 : ultimo;
    }
    // The month is the index plus one, padded to two digits. "Ajustes" of 2024 with day 31 gives
    // 20241331, which sorts after December as text but is no calendar date, so it must not be
    // parsed as one.
    return ano_trabajo + QStringLiteral("%1%2").arg(mes_trabajo + 1, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0'));
}

QString Tfdmcnt::compone_fecha_admin(int dia) {
    const QString f = compone_fecha(dia);
    // Cuts from the right, where month and day always take two characters each: 20240305 becomes
    // 2024/03/05.
    return f.left(f.size() - 4) + u'/' + f.mid(f.size() - 4, 2) + u'/' + f.right(2);
}

void Tfdmcnt::mes_menos() {
    int ano = ano_trabajo.toInt();
    // The start limit is tested only in the start year or earlier. With a start of March 2020
    // (index 2), April 2020 steps to March, and March beeps without storing anything.
    if (ano <= ano_inicio()) {
        if (mes_trabajo <= mes_inicio()) {
            kit::dialogs::beep();   // the start period: nothing before it
            return;
        }
        --mes_trabajo;
    } else if (mes_trabajo == 0) {
        // January 2024 steps back to index 12 of 2023, "Ajustes". Index 13, "Cierre", is not
        // reached by stepping in either direction.
        --ano;
        mes_trabajo = 12;
    } else {
        --mes_trabajo;
    }
    ano_trabajo = QString::number(ano);
    guarde_periodo();
}

void Tfdmcnt::mes_mas() {
    // December (11) moves to 12 in the same year, while 12 and 13 both move to index 0 of the next
    // year.
    if (mes_trabajo >= 12) {
        ano_trabajo = QString::number(ano_trabajo.toInt() + 1);
        mes_trabajo = 0;
    } else {
        ++mes_trabajo;
    }
    guarde_periodo();
}

void Tfdmcnt::guarde_periodo() {
    // Stores the index itself and not the month number, matching what cargue_periodo reads back.
    fdm->CBorrar->execSql(L("update usuario set user_anocnt = :A, user_percnt = :P where user_cod = :U"),
                          {{L("A"), ano_trabajo}, {L("P"), mes_trabajo}, {L("U"), fdm->usuario}});
}

void Tfdmcnt::cargue_periodo() {
    QString ano;
    fb::Value periodo;
    {
        // Values are copied out so that the shared CBorrar is closed before they are judged.
        Cierre cierre{*fdm->CBorrar};
        fdm->CBorrar->openSql(L("select user_anocnt, user_percnt from usuario where user_cod = :U"),
                              {{L("U"), fdm->usuario}});
        if (!fdm->CBorrar->isEmpty()) {
            ano = fdm->CBorrar->field(L("USER_ANOCNT")).asString().trimmed();
            periodo = fdm->CBorrar->field(L("USER_PERCNT")).value();
        }
    }
    bool numero = false;
    const int n = ano.toInt(&numero);
    const int indice = periodo.isNull() ? -1 : int(periodo.toInt());
    // Year and index must both be usable; otherwise both are replaced, so a stored year is never
    // paired with a month from today. Index 13 is accepted, 14 is not. The fallback stays in
    // memory until a step stores it.
    if (!numero || n <= 0 || indice < 0 || indice > 13) {
        // Nothing stored (or nothing usable): the current month.
        const QDate hoy = QDate::currentDate();
        ano_trabajo = QString::number(hoy.year());
        mes_trabajo = hoy.month() - 1;
        return;
    }
    ano_trabajo = ano;
    mes_trabajo = indice;
}

// ---------------------------------------------------------------- pickers

namespace {

// A picker of `clase` created for a modal showing (Tfdm.seleccion_modal set); nullptr,
// after telling the user, when it is not available.
kit::Window* selector(const QString& clase, QWidget* dueno) {
    // Raised before the window is created, so that it is already in place while the picker is
    // being built.
    if (fdm)
        fdm->seleccion_modal = true;
    QWidget* w = ventanas::cree(clase);
    auto* ventana = qobject_cast<kit::Window*>(w);
    if (ventana)
        return ventana;
    // Covers both failures: nothing was created, where deleting null does nothing, or the widget
    // is not a kit::Window and would otherwise leak.
    delete w;
    if (fdm)
        fdm->seleccion_modal = false;
    ventanas::abra_modal(clase, dueno);   // tells the user it is not available
    return nullptr;
}

// Shows the picker over `dueno` (the main window when none, as the registry shows modal
// windows); true when the user chose.
bool elegido(kit::Window* ventana, QWidget* dueno) {
    if (!dueno && ventanas::area())
        dueno = ventanas::area()->window();
    return ventana->showModal(dueno) == kit::Chosen;
}

} // namespace

std::optional<QString> Tfdmcnt::elija_cuenta(bool niif, const QString& inicial, QWidget* dueno) {
    // Must be set before selector creates the chart, which starts at this code. It is cleared
    // again below when no chart could be created.
    cuenta_inicial = inicial;
    kit::Window* ventana = selector(L(catalogo(niif).ventana), dueno);
    if (!ventana) {
        cuenta_inicial.clear();
        return std::nullopt;
    }
    if (!niif)   // the NIIF chart keeps its buttons as a picker
        for (const char* boton : {"SBModificar", "SBNueva", "SBBorrar"})
            if (auto* b = ventana->findChild<QWidget*>(L(boton))) {
                b->hide();
                b->setEnabled(false);   // their keys too
            }
    if (!elegido(ventana, dueno))
        return std::nullopt;
    // Taking the code empties cuenta_elegida, so this choice cannot be read as the answer to a
    // later picker.
    return kit::take(cuenta_elegida);
}

std::optional<Tfdmcnt::Centro> Tfdmcnt::elija_centro(QWidget* dueno) {
    kit::Window* ventana = selector(QStringLiteral("Tfcentros"), dueno);
    if (!ventana || !elegido(ventana, dueno))
        return std::nullopt;
    return Centro{kit::take(proyecto_elegido), kit::take(centro_elegido), kit::take(subcentro_elegido)};
}

bool Tfdmcnt::elija_cuenta(ds::Field& campo, bool niif, QWidget* dueno) {
    ds::ClientDataset& d = campo.dataset();
    // Editing starts before the picker opens, so a cancelled choice still leaves the row in
    // editing, with the field's value unchanged.
    if (!d.isEditing())
        d.edit();
    const std::optional<QString> elegida = elija_cuenta(niif, campo.asString(), dueno);
    if (!elegida)
        return false;
    ds::RulesSuspended sin_reglas(d);   // the chart's choice is not checked again
    campo = *elegida;
    return true;
}

void Tfdmcnt::revise_cuenta(ds::Field& campo, bool niif, QWidget* dueno) {
    const QString valor = campo.asString();
    if (valor.isEmpty())
        return;
    // "?1105" opens the chart at 1105, and a lone "?" opens it with no starting code.
    if (valor.startsWith(u'?')) {
        if (const std::optional<QString> elegida = elija_cuenta(niif, valor.mid(1), dueno)) {
            // The guard lasts only for this assignment. Without it, writing the field could run
            // its rules and check the chosen account again.
            ds::RulesSuspended sin_reglas(campo.dataset());
            campo = *elegida;
        }
        return;
    }
    if (!valide(valor, niif))
        campo.clear();
}
