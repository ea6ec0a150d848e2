/*
 * Prints one document through a configurable format, to a printer, a preview or a PDF file.
 * FormCreate takes the document id, opens the data and fills the vocabularies that tie item names
 * to values. imprima refreshes what the profile wants read at each print, loads the format and
 * calls trabajos, which runs corra for each job; corra builds a new MotorFormato and hands it to a
 * page::Job through callbacks. imprima_pdf follows the same path but gathers the pages in pdf_.
 * The flags imprimiendo_, impreso_, fallido_ and cierre_pendiente_ decide whether a print may
 * start and when the window closes.
 */
#include "printing/ventanaimpresion.h"

#include "platform/kit/dialogs.h"
#include "platform/page/output.h"
#include "platform/page/setupform.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QFile>
#include <QKeyEvent>

namespace {
const QString kSinFormato = QStringLiteral("No se encontró el formato de impresión.");

// The document id as a bound value: one that is no number names no document (NULL).
fb::Value id_de(const QString& id) {
    bool numero = false;
    // Surrounding blanks are dropped, so " 42 " binds 42, while an empty id, "A12" or a number too
    // large for int binds NULL.
    const int n = id.trimmed().toInt(&numero);
    return numero ? fb::Value(n) : fb::Value();
}
} // namespace

VentanaImpresion::VentanaImpresion(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d)
    : TMarco(parent, nombre, titulo), d_(std::move(d)) {
    CImprime = datos(QStringLiteral("CImprime"), {});
    CImpcontab = datos(QStringLiteral("CImpcontab"), {});
    formato = new FormatoImpresion(fdm->Velmora, this);
    Label1 = new QLabel(QStringLiteral("Prepare la impresora y presione Imprimir para generar ") + d_.documento, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    cuerpo()->addWidget(Label1);
    SpeedButton1 = boton(QStringLiteral("F2: Imprimir"), QStringLiteral("SpeedButton1"), [this] { SpeedButton1Click(); },
                         Qt::Key_F2);
    SBSalir = boton(QStringLiteral("ESC: Salir"), QStringLiteral("SBSalir"), [this] { SBSalirClick(); });
    if (d_.enter_imprime) {
        // Qt reports the main Enter key and the keypad one as different keys, so both are bound.
        bindKey(Qt::Key_Return, [this] { FormKeyDown(Qt::Key_Return); });
        bindKey(Qt::Key_Enter, [this] { FormKeyDown(Qt::Key_Enter); });
    }
    if (d_.perfil.alterno)
        bindKey(Qt::Key_F10, [this] { FormKeyDown(Qt::Key_F10); });
    connect(this, &kit::Window::closed, this, &VentanaImpresion::FormClose);
}

VentanaImpresion::~VentanaImpresion() = default;

void VentanaImpresion::FormCreate() {
    // The id is copied before the shared string can be cleared, because every later query binds
    // id_documento. With Traspaso::AlTerminar the string keeps its value until imprima has
    // finished.
    id_documento = d_.traspaso ? *d_.traspaso : QString();
    if (d_.traspaso && d_.limpiar == Traspaso::AlCrear)
        d_.traspaso->clear();
    abra(d_.tamano, {}, [this] {
        const fb::Value vid = id_de(id_documento);
        if (!d_.perfil.datos_al_imprimir)
            abra_datos();
        if (d_.contabilizacion) {
            CImpcontab->openSql(QStringLiteral("select * from impr_contabilizacion(:TIPO, :ID)"),
                                {{QStringLiteral("TIPO"), d_.tipo}, {QStringLiteral("ID"), vid}});
            CImpcontab->fetchAll();
        }
        // A null id is never looked up and counts as not annulled.
        if (!d_.perfil.anulado_al_imprimir)
            es_anulado = !vid.isNull() && anulado();
        if (d_.perfil.ajustes_al_crear)
            lea_ajustes();
        con_sucursal = false;
        if (fdm->sucursal != 0) {
            if (!fdm->CAgencia->isActive())
                fdm->CAgencia->open();
            // Besides giving the flag, locate leaves CAgencia on the branch's row, and sucursal()
            // later reads the current row without searching again. Code that moves this shared
            // dataset in between changes the name and address printed.
            con_sucursal = fdm->CAgencia->locate(QStringLiteral("SUCU_ID"), fdm->sucursal);
        }
        // The hook runs once data, flags and branch are ready and before any vocabulary is filled.
        // The common names go in ahead of the window's own ones.
        al_crear();
        if (d_.por_pases)
            vocabulario_.pases(kPaseEncabezado);
        comunes(vocabulario_);
        vocabulario(vocabulario_);
        contables_.contables(CImpcontab, d_.sin_contables);
    });
}

fb::Value VentanaImpresion::id_valor() const { return id_de(id_documento); }

// Keeps one statement per SQL text, prepared at its first use, so that items evaluated line after
// line don't prepare it again. The statement lives on the heap, so the returned reference stays
// good when the map grows.
fb::Statement& VentanaImpresion::preparada(const QString& sql) {
    auto& st = preparadas_[sql];
    if (!st)
        st = std::make_unique<fb::Statement>(fdm->Velmora, sql);
    return *st;
}

// Runs a query and returns the first column of its first row. The parameters are bound by
// position, in the order of the question marks. A null result means either that no row was found
// or that the column itself is null.
fb::Value VentanaImpresion::primero(const QString& sql, const std::vector<fb::Value>& parametros) {
    fb::Statement& st = preparada(sql);
    for (int i = 0; i < int(parametros.size()); ++i)
        st.bind(i, parametros[size_t(i)]);
    st.execute();
    if (!st.next())
        return {};
    const fb::Value v = st.value(0);
    st.close();
    return v;
}

// Reads the current row of CImprime, so callers that need the document's first row must move there
// beforehand. An empty dataset or an absent column gives a null value, whose text the callers use
// as an empty prefix or number.
fb::Value VentanaImpresion::columna(const QString& campo) const {
    const ds::Field* f = CImprime->isEmpty() ? nullptr : CImprime->findField(campo);
    return f ? f->value() : fb::Value();
}

// The query in d_.anulado takes the id as its only parameter and must return exactly "S" for an
// annulled document. A window without that query never marks one.
bool VentanaImpresion::anulado() {
    return !d_.anulado.isEmpty() && primero(d_.anulado, {id_valor()}).toString() == QLatin1String("S");
}

void VentanaImpresion::abra_datos() {
    // The procedure's name has to be part of the text because SQL can't bind an identifier; the id
    // goes in as a parameter.
    CImprime->openSql(QStringLiteral("select * from ") + d_.procedimiento + QStringLiteral("(:ID)"),
                      {{QStringLiteral("ID"), id_de(id_documento)}});
    CImprime->fetchAll();
}

QString VentanaImpresion::modulo_ajustes() const { return fdm->modulo; }

void VentanaImpresion::lea_ajustes() {
    previsualizar_ = fdm->configuracion(modulo_ajustes(), QStringLiteral("GENERAL"),
                                        QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"))
                     == QLatin1String("SI");
    // True means that zeros are printed. Without suprime_ceros the setting isn't even read; with
    // it, any value other than "SI", including an empty one, leaves ceros_ false.
    ceros_ = !d_.perfil.suprime_ceros
             || fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                   QStringLiteral("IMPRIMIR CANTIDADES Y PRECIOS EN CERO"))
                    == QLatin1String("SI");
}

// An undefined setting returns an empty text without a lookup, so it can never equal "SI".
QString VentanaImpresion::ajuste(const AjusteImpresion& a) {
    return a.vacio() ? QString() : fdm->configuracion(a.modulo, a.categoria, a.propiedad);
}

fb::Value VentanaImpresion::sucursal(const char* campo, const QString& de_compania) const {
    // A branch missing from SUCURSALES prints the company's data.
    if (con_sucursal)
        return fdm->CAgencia->field(QString::fromLatin1(campo)).value();
    return de_compania;
}

// Takes a column from the newest 'I' row that auditoria holds for this type and document; the
// descending audi_id makes the latest one win when there are several. The column name is joined
// into the SQL, so pass only fixed names. A null id returns null without a query.
fb::Value VentanaImpresion::registro(const QString& columna) const {
    const fb::Value id = id_de(id_documento);
    if (id.isNull())
        return {};
    return fdm->Velmora.scalar(QStringLiteral("select first 1 ") + columna
                                   + QStringLiteral(" from auditoria where tido_cod = ? and audi_oper = 'I' "
                                                    "and audi_iddoc = ? order by audi_id desc"),
                               {d_.tipo, id});
}

void VentanaImpresion::comunes(Vocabulario& v) {
    // Entries made with col are tied to a column of CImprime, while those made with calculado
    // carry a function that gets the running engine. The functions that capture this need the
    // window to outlive the vocabulary.
    auto col = [&](const char* nombre, const char* campo, ClaseDato c = ClaseDato::Texto) {
        v.columna(QString::fromLatin1(nombre), CImprime, QString::fromLatin1(campo), c);
    };
    v.columna(QStringLiteral("PREFIJO"), CImprime, d_.columna_prefijo);
    col("NUMERO", "NUMERO");
    col("FECHA", "FECHA", ClaseDato::Fecha);
    col("FECHA LETRAS", "FECHA", ClaseDato::FechaLarga);
    col("CONCEPTO", "CONCEPTO");
    col("OBSERVACIONES", "OBSERVACIONES");
    v.calculado(QStringLiteral("NUMERO BARRAS"), [this](const MotorFormato&) {
        const ds::Field* f = CImprime->isEmpty() ? nullptr : CImprime->findField(QStringLiteral("NUMERO"));
        const QString numero = f ? f->asString() : QString();
        // Number 1042 becomes *1042*; an empty number gives null rather than a bare pair of
        // asterisks.
        return numero.isEmpty() ? fb::Value() : fb::Value(QLatin1Char('*') + numero + QLatin1Char('*'));
    });
    v.calculado(QStringLiteral("NOMBRE USUARIO"), [](const MotorFormato&) { return fb::Value(fdm->nombre_usuario); });
    v.calculado(QStringLiteral("CODIGO USUARIO"), [](const MotorFormato&) { return fb::Value(fdm->usuario); });
    v.calculado(QStringLiteral("NUMERO PAGINA"), [](const MotorFormato& m) { return fb::Value(m.pagina); });
    v.calculado(QStringLiteral("FECHA REGISTRO"), [this](const MotorFormato&) { return registro("audi_fecha"); },
                ClaseDato::Fecha);
    v.calculado(QStringLiteral("HORA REGISTRO"), [this](const MotorFormato&) {
        const fb::Value h = registro(QStringLiteral("audi_hora"));
        // The time is turned into text here, to the second, so no time type reaches the item.
        return h.isNull() ? h : fb::Value(h.toTime().toString(QStringLiteral("HH:mm:ss")));
    });
    v.calculado(QStringLiteral("USUARIO REGISTRO"), [this](const MotorFormato&) {
        const fb::Value u = registro(QStringLiteral("audi_usuario"));
        // An empty or null user is returned as it is, so valide_usuario is called only with a real
        // code.
        if (!d_.perfil.usuario_registro_nombre || u.isNull() || u.toString().isEmpty())
            return u;
        return fb::Value(fdm->valide_usuario(u.toString()));
    });
    v.calculado(QStringLiteral("NOMBRE COMPANIA"),
                [this](const MotorFormato&) { return sucursal("SUCU_NOMBRE", fprincipal->nombre_compania); });
    v.calculado(QStringLiteral("DIR COMPANIA"),
                [this](const MotorFormato&) { return sucursal("SUCU_DIRECCION", fprincipal->direccion_compania); });
    v.calculado(QStringLiteral("TELS COMPANIA"),
                [this](const MotorFormato&) { return sucursal("SUCU_TELEFONOS", fprincipal->telefonos_compania); });
    // Unlike the name, address and telephones above, this item, the heading and the logo come from
    // the company even when a branch is in use.
    v.calculado(QStringLiteral("NIT COMPANIA"), [](const MotorFormato&) { return fb::Value(fprincipal->nit_compania); });
    v.calculado(QStringLiteral("ENCABEZA COMPANIA"),
                [](const MotorFormato&) { return fb::Value(fprincipal->encabezado_compania); });
    v.imagen(QStringLiteral("LOGO COMPANIA"), [](const MotorFormato&) { return fprincipal->logo_compania.toImage(); });
    v.letras = [](Decimal monto) { return fdm->numero_a_letras(monto); };
}

// Adds two article lookups under the names the caller chooses. They read ARTICULO and UNIDAD from
// the row d is on when the item is evaluated, so d must stay alive as long as the vocabulary.
void VentanaImpresion::consultas_articulo(Vocabulario& v, const QString& barras, const QString& adicional,
                                          ds::ClientDataset* d) {
    auto campo = [d](const char* c) {
        // Past the last row or without the column the parameter is null; in SQL an equality with
        // null matches no row, so the item comes out null too.
        const ds::Field* f = d->isEmpty() || d->eof() ? nullptr : d->findField(QString::fromLatin1(c));
        return f ? f->value() : fb::Value();
    };
    // The lowest code, so that a line prints the same barcode every time.
    v.calculado(barras, [this, campo](const MotorFormato&) {
        return primero(QStringLiteral("select first 1 coba_cod from barras_articulo where coba_activo = 'S' "
                                      "and arti_cod = ? and coba_unidad = ? order by coba_cod"),
                       {campo("ARTICULO"), campo("UNIDAD")});
    });
    v.calculado(adicional, [this, campo](const MotorFormato&) {
        return primero(QStringLiteral("select arti_obs from articulo where arti_cod = ?"), {campo("ARTICULO")});
    });
}

QImage VentanaImpresion::sello() const {
    // An anulado.bmp in the application's directory replaces the built-in stamp. A missing or
    // unreadable file loads as a null image, and sello_anulado() is used.
    QImage propio(Tfprincipal::Diraplicacion() + fprincipal->separador + QStringLiteral("anulado.bmp"));
    return propio.isNull() ? sello_anulado() : propio;
}

void VentanaImpresion::SpeedButton1Click() { imprima(); }

void VentanaImpresion::SBSalirClick() { closeWindow(); }

// Returns true when the key was handled. Enter and F10 depend on the window's configuration and
// give false when it leaves them out, whereas F2 and Esc work in every case.
bool VentanaImpresion::FormKeyDown(int tecla) {
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!d_.enter_imprime)
            return false;
        SpeedButton1Click();
        return true;
    case Qt::Key_F2:
        SpeedButton1Click();
        return true;
    case Qt::Key_F10:
        if (!d_.perfil.alterno)
            return false;
        imprima(true);
        return true;
    case Qt::Key_Escape:
        SBSalirClick();
        return true;
    default:
        return false;
    }
}

bool VentanaImpresion::solo_alt(const QKeyEvent* e) {
    // The mask drops other modifiers, such as the keypad flag, before comparing: Alt with a keypad
    // key still counts as Alt alone, Alt+Shift doesn't.
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return (e->modifiers() & held) == Qt::AltModifier;
}

bool VentanaImpresion::teclas_f2_f4_esc(const QKeyEvent* e) {
    // Tested before the keys, so that Alt+F4 is reported as handled here and doesn't reach the F4
    // case.
    if (solo_alt(e))
        return true;   // Alt alone held: nothing
    switch (e->key()) {
    case Qt::Key_F2:
        SpeedButton1Click();
        return true;
    case Qt::Key_F4:
    case Qt::Key_Escape:
        SBSalirClick();
        return true;
    default:
        return false;
    }
}

void VentanaImpresion::FormClose() {
    CImprime->close();
    CImpcontab->close();
}

// Runs a whole print: refresh, format, jobs, and then the steps that end it. It does nothing while
// another print is in progress, once the window has finished its print, or when puede_imprimir()
// refuses.
void VentanaImpresion::imprima(bool en_alterno) {
    if (imprimiendo_ || impreso_ || !puede_imprimir())
        return;
    imprimiendo_ = true;
    fallido_ = false;
    // With alterno_persistente, one F10 sets the member for good, so a later F2 prints on "0000"
    // as well; without it, only this call does.
    if (en_alterno && d_.perfil.alterno_persistente)
        alterno = true;
    const bool usa_alterno = en_alterno || alterno;
    acciones([&] {
        if (d_.perfil.anulado_al_imprimir) {
            const fb::Value vid = id_de(id_documento);
            es_anulado = !vid.isNull() && anulado();
        }
        if (d_.perfil.datos_al_imprimir)
            abra_datos();
        if (!d_.perfil.ajustes_al_crear)
            lea_ajustes();
        CImprime->first();
        // A return from here on leaves only this block: despues_de_imprimir, the clearing of the
        // transfer string and the closing step below still run.
        if (!antes_del_formato())
            return;
        // The hook may have moved the cursor, so the data goes back to its first row.
        CImprime->first();
        // Without a message in d_.sin_lineas an empty document isn't stopped here and goes on to
        // the format.
        if (CImprime->isEmpty() && !d_.sin_lineas.isEmpty()) {
            kit::dialogs::information(d_.sin_lineas, this);
            return;
        }
        tipo_en_uso_ = d_.tipo;
        bool hay = false;
        if (d_.todos_prefijos) {
            // All the prefixes of the type are read together, so neither the document's prefix nor
            // the F10 choice plays a part.
            hay = formato->lea_tipo(d_.tipo);
        } else {
            const QString prefijo = prefijo_formato(usa_alterno);
            tipo_en_uso_ = tipo_formato(usa_alterno);
            hay = formato->lea(tipo_en_uso_, prefijo, d_.perfil.por_liquida);
        }
        if (!hay) {
            kit::dialogs::information(sin_formato(), this);
            return;
        }
        trabajos();
    });
    acciones([&] { despues_de_imprimir(); });
    if (d_.traspaso && d_.limpiar == Traspaso::AlTerminar)
        d_.traspaso->clear();
    imprimiendo_ = false;
    // During an e-mail the closing is only noted; imprima_pdf still has to write the file and call
    // its callback before the window may go.
    if (envio_correo)
        cierre_pendiente_ = true;
    else
        termine();
}

// The alternate format wins over the foreign currency one, and that one over the document's own
// prefix: F10 on a document in foreign currency gives "0000", not "EXTR".
QString VentanaImpresion::prefijo_formato(bool en_alterno) {
    if (en_alterno)
        return QStringLiteral("0000");
    if (moneda_extranjera())
        return QStringLiteral("EXTR");
    return columna(d_.columna_prefijo).toString();
}

QString VentanaImpresion::sin_formato() const { return kSinFormato; }

void VentanaImpresion::termine() {
    // A print that failed or was cancelled leaves the window for another try (or the e-mail).
    if (fallido_)
        return;
    // impreso_ stays false on this path, so the window that is kept open accepts further prints.
    if (!d_.perfil.mantener_abierta.vacio() && ajuste(d_.perfil.mantener_abierta) == QLatin1String("SI"))
        return;
    // Set before closing, so that a key arriving meanwhile can't start another print.
    impreso_ = true;
    closeWindow();
}

// Prints into a PDF file and returns whether it was written. luego gets the same result, also when
// no page was produced; a call refused by the first check returns false without calling it.
bool VentanaImpresion::imprima_pdf(const QString& ruta, const std::function<void(bool)>& luego) {
    if (imprimiendo_ || impreso_)
        return false;
    // The earlier file goes first, so that a run that writes nothing doesn't leave an old PDF to
    // be taken for the new one.
    QFile::remove(ruta);
    envio_correo = true;
    // imprima may return at once without printing; a mark left from before would then close the
    // window.
    cierre_pendiente_ = false;
    pdf_ = page::Document();
    imprima();
    bool escrito = false;
    if (!pdf_.pages.empty()) {
        QString error;
        escrito = page::writePdf(pdf_, ruta, &error);
        if (!escrito)
            kit::dialogs::error(error, this);
    }
    pdf_ = page::Document();
    // The callback runs with envio_correo still set and before any closing, so the window is there
    // while it works.
    if (luego)
        acciones([&] { luego(escrito); });
    envio_correo = false;
    if (cierre_pendiente_) {
        cierre_pendiente_ = false;
        termine();
    }
    return escrito;
}

// Describes the body of the document to the engine: first the detail lines and then, if the window
// has them, the accounting entries. The sections hold pointers to the window's datasets and
// vocabularies, not copies.
void VentanaImpresion::secciones(std::vector<SeccionImpresion>& s) {
    SeccionImpresion detalle;
    detalle.listas = {{CImprime, &vocabulario_}};
    detalle.detalle = true;
    // The detail starts from the profile's count, 0 by default, while the accounting section sets
    // both of its starts to 1.
    detalle.inicio = d_.perfil.primera_linea;
    s.push_back(std::move(detalle));
    if (d_.contabilizacion) {
        SeccionImpresion contable;
        contable.listas = {{CImpcontab, &contables_}};
        contable.inicio = contable.inicio_pagina = 1;
        s.push_back(std::move(contable));
    }
}

void VentanaImpresion::trabajos() {
    segunda_impresora = false;
    corra();
    // The copy is for a printer: none without one.
    if (envio_correo || d_.perfil.segunda_impresora.vacio() || page::installedPrinters().isEmpty())
        return;
    segunda_ = ajuste(d_.perfil.segunda_impresora);
    if (segunda_ == QLatin1String("Predeterminada"))
        return;
    segunda_impresora = true;
    // An empty setting still makes this second job; RvSystem1BeforePrint then falls back on the
    // format's own printer name.
    TrabajoImpresion t;
    t.segunda = true;
    corra(t);
    segunda_impresora = false;
}

// Runs one print job and returns its outcome. A job may bring its own format or vocabulary;
// otherwise the window's are used. The engine is made anew for each job, so no state passes from
// one to the next, and stays in motor_ for the callbacks and the drawing methods below.
page::Outcome VentanaImpresion::corra(const TrabajoImpresion& t) {
    const FormatoImpresion& f = t.formato ? *t.formato : *formato;
    motor_ = std::make_unique<MotorFormato>(f, t.vocabulario ? *t.vocabulario : vocabulario_, d_.perfil);
    motor_->datos = CImprime;
    motor_->CImpcontab = d_.contabilizacion ? CImpcontab : nullptr;
    motor_->anulado = es_anulado;
    if (es_anulado)
        motor_->sello = sello();
    motor_->ceros = ceros_;
    // Measures the format of the document's own prefix, whichever one is printing. A job that
    // brings its own format, or an empty document, skips this.
    if (d_.perfil.medidas_prefijo_propio && !t.formato && !CImprime->isEmpty()) {
        const fb::Value pref = columna(d_.columna_prefijo);
        const fb::Value y = primero(QStringLiteral("select max(dafo_posy) from formato_datos where tido_cod = ? "
                                                   "and dafo_imprime = 'S' and pref_pre = ?"),
                                    {fb::Value(d_.tipo), pref});
        // The lowest printed item sets the depth of the stamp; a prefix without printed items
        // gives 0.
        motor_->sello_y = y.isNull() ? 0 : y.toInt();
        fb::Value n = primero(QStringLiteral("select max(dafo_pagina) from formato_datos where tido_cod = ? "
                                             "and pref_pre = ?"),
                              {fb::Value(d_.tipo), pref});
        // The lines are asked only when the data items don't go past page 1: items up to page 1
        // and lines up to page 3 give 3, but items up to page 2 give 2 without looking at the
        // lines.
        if (n.isNull() || n.toInt() < 2)
            n = primero(QStringLiteral("select max(foli_pagina) from formato_lineas where tido_cod = ? "
                                       "and pref_pre = ?"),
                        {fb::Value(d_.tipo), pref});
        motor_->ultima_pagina = n.isNull() ? 0 : n.toInt();
    }
    // The other two kinds of body draw without sections, so they leave the list empty.
    if (t.cuerpo == TrabajoImpresion::Cuerpo::Documento)
        secciones(motor_->secciones);

    page::Job job;
    job.parent = this;
    // A job marked solo_impresora goes to the printer even while an e-mail is being prepared. The
    // others are collected without showing the options dialog.
    const bool a_pdf = envio_correo && !t.solo_impresora;
    job.setupStep = !a_pdf && (previsualizar_ || d_.perfil.siempre_dialogo);
    if (!d_.titulo_opciones.isEmpty())
        job.setupTitle = d_.titulo_opciones;
    if (!d_.titulo_vista.isEmpty())
        job.previewTitle = d_.titulo_vista;
    job.onSetup = [this](page::Job& j) { return RvSystem1OverrideSetup(j); };
    // t is captured by reference, which holds because the job is local and runs before this method
    // returns.
    job.beforePrint = [this, &t](page::Job& j) { RvSystem1BeforePrint(j, t); };
    switch (t.cuerpo) {
    case TrabajoImpresion::Cuerpo::Documento:
        job.body = [this](page::Canvas& c) { RvSystem1Print(c); };
        break;
    case TrabajoImpresion::Cuerpo::UnPase:
        job.body = [this](page::Canvas& c) { motor_->imprime_pase_unico(c); };
        break;
    case TrabajoImpresion::Cuerpo::Rotulos:
        job.body = [this, &t](page::Canvas& c) { motor_->imprime_rotulos(c, t.rotulos, t.filas_libres); };
        break;
    }
    if (a_pdf)
        job.deliver = [this](const page::Document& doc, QString*) {
            // The pages of successive jobs are joined under the title of the first: a job of two
            // pages and another of one make a PDF of three.
            if (pdf_.pages.empty())
                pdf_.title = doc.title;
            pdf_.pages.insert(pdf_.pages.end(), doc.pages.begin(), doc.pages.end());
            return true;
        };
    resultado_ = job.run();
    ++trabajos_;
    // Kept as a copy, since the job and its document end with this call.
    documento_ = std::make_unique<page::Document>(job.document());
    const bool salio = *resultado_ == page::Outcome::Printed || *resultado_ == page::Outcome::Previewed
                       || *resultado_ == page::Outcome::Written;
    if (salio && t.del_documento)
        despues_del_trabajo();
    // Never cleared here, only when imprima starts: one failed or cancelled job among several
    // keeps the window open even if the next one succeeds.
    if (!salio)
        fallido_ = true;
    return *resultado_;
}

bool VentanaImpresion::RvSystem1OverrideSetup(page::Job& job) { return page::runSetupDialog(job); }

// Sets the printer, paper and title of a job from its format. With impresora_formato off, the
// printer and paper are left as the job has them.
void VentanaImpresion::RvSystem1BeforePrint(page::Job& job, const TrabajoImpresion& t) {
    const FormatoImpresion& f = t.formato ? *t.formato : *formato;
    if (d_.perfil.impresora_formato && !f.impresora.isEmpty()) {
        if (d_.perfil.impresora == PerfilImpresion::Impresora::Directa) {
            // An uninstalled printer clears the name instead of keeping the one picked in the
            // dialog.
            job.printer = page::findPrinter(f.impresora) ? f.impresora : QString();
        } else if (!job.setupStep) {
            // With a dialog the user's choice stands. Without one, the second job maps its own
            // setting and the others the format's name. If nothing is mapped job.printer isn't
            // touched; if the mapped printer isn't installed, it is cleared.
            const QString logico = t.segunda && !segunda_.isEmpty() ? segunda_ : f.impresora;
            const QString nombre = fdm->nombre_impresora(logico);
            if (!nombre.isEmpty())
                job.printer = page::findPrinter(nombre) ? nombre : QString();
        }
    }
    // Both measures must be present and above zero; a format with only one keeps the job's paper.
    if (d_.perfil.impresora_formato && f.papel_ancho && f.papel_alto && *f.papel_ancho > 0 && *f.papel_alto > 0)
        job.paper = QSizeF(*f.papel_ancho, *f.papel_alto);
    if (!t.titulo.isEmpty()) {
        job.title = t.titulo;
        return;
    }
    // columna reads the current row, and an earlier job may have left the cursor at the end.
    CImprime->first();
    // A document without a series (no PREF column) titles with its number alone.
    const QString pref = columna(d_.columna_prefijo).toString();
    const QString numero = columna(QStringLiteral("NUMERO")).toString();
    // The parts are joined without a separator: prefix FV and number 120 end the title in "FV120".
    job.title = d_.titulo_trabajo + pref + numero;
}

void VentanaImpresion::RvSystem1Print(page::Canvas& c) {
    // This title belongs to the document being drawn, apart from the job's own; when it is empty,
    // the document's title is left alone.
    if (!d_.titulo_documento.isEmpty()) {
        CImprime->first();
        c.document().title = d_.titulo_documento + columna(d_.columna_prefijo).toString()
                             + columna(QStringLiteral("NUMERO")).toString();
    }
    motor_->RvSystem1Print(c);
}

// This method and the four below pass the call on to motor_, which exists only once corra has
// built it, so they can be used only from within a job or after one.
void VentanaImpresion::imprime_encabezado(page::Canvas& c, bool final, int pagina_formato) {
    motor_->imprime_encabezado(c, final, pagina_formato);
}

void VentanaImpresion::imprime_detalle(page::Canvas& c) { motor_->imprime_detalle(c); }

void VentanaImpresion::imprime_contabilizacion(page::Canvas& c) { motor_->imprime_contabilizacion(c); }

void VentanaImpresion::imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y) {
    motor_->imprima_cadena(c, d, texto, x, y);
}

void VentanaImpresion::imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda,
                                      double x, double y) {
    motor_->imprima_numero(c, d, texto, moneda, x, y);
}
