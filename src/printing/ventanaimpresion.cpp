#include "printing/ventanaimpresion.h"

#include "platform/kit/dialogs.h"
#include "platform/page/setupform.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QFile>

namespace {
const QString kSinFormato = QStringLiteral("No se encontró el formato de impresión.");
}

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
    bindKey(Qt::Key_Return, [this] { FormKeyDown(Qt::Key_Return); });
    bindKey(Qt::Key_Enter, [this] { FormKeyDown(Qt::Key_Enter); });
    if (d_.alterno)
        bindKey(Qt::Key_F10, [this] { FormKeyDown(Qt::Key_F10); });
    connect(this, &kit::Window::closed, this, &VentanaImpresion::FormClose);
}

VentanaImpresion::~VentanaImpresion() = default;

void VentanaImpresion::FormCreate() {
    id_documento = d_.traspaso ? *d_.traspaso : QString();
    if (d_.traspaso && d_.limpiar == Traspaso::AlCrear)
        d_.traspaso->clear();
    abra(d_.tamano, {}, [this] {
        // An id that is no number names no document: no rows.
        bool numero = false;
        const int id = id_documento.trimmed().toInt(&numero);
        const fb::Value vid = numero ? fb::Value(id) : fb::Value();
        CImprime->openSql(QStringLiteral("select * from ") + d_.procedimiento + QStringLiteral("(:ID)"),
                          {{QStringLiteral("ID"), vid}});
        CImprime->fetchAll();
        if (d_.contabilizacion) {
            CImpcontab->openSql(QStringLiteral("select * from impr_contabilizacion(:TIPO, :ID)"),
                                {{QStringLiteral("TIPO"), d_.tipo}, {QStringLiteral("ID"), vid}});
            CImpcontab->fetchAll();
        }
        es_anulado = numero && anulado();
        con_sucursal = false;
        if (fdm->sucursal != 0) {
            if (!fdm->CAgencia->isActive())
                fdm->CAgencia->open();
            con_sucursal = fdm->CAgencia->locate(QStringLiteral("SUCU_ID"), fdm->sucursal);
        }
        comunes(vocabulario_);
        vocabulario(vocabulario_);
    });
}

fb::Value VentanaImpresion::sucursal(const char* campo, const QString& de_compania) const {
    // A branch missing from SUCURSALES prints the company's data.
    if (con_sucursal)
        return fdm->CAgencia->field(QString::fromLatin1(campo)).value();
    return de_compania;
}

fb::Value VentanaImpresion::registro(const QString& columna) const {
    bool numero = false;
    const int id = id_documento.trimmed().toInt(&numero);
    if (!numero)
        return {};
    return fdm->Velmora.scalar(QStringLiteral("select first 1 ") + columna
                                   + QStringLiteral(" from auditoria where tido_cod = ? and audi_oper = 'I' "
                                                    "and audi_iddoc = ? order by audi_id desc"),
                               {d_.tipo, id});
}

void VentanaImpresion::comunes(Vocabulario& v) {
    auto col = [&](const char* nombre, const char* campo, ClaseDato c = ClaseDato::Texto) {
        v.columna(QString::fromLatin1(nombre), CImprime, QString::fromLatin1(campo), c);
    };
    col("PREFIJO", "PREF");
    col("NUMERO", "NUMERO");
    col("FECHA", "FECHA", ClaseDato::Fecha);
    col("FECHA LETRAS", "FECHA", ClaseDato::FechaLarga);
    col("CONCEPTO", "CONCEPTO");
    col("OBSERVACIONES", "OBSERVACIONES");
    v.calculado(QStringLiteral("NOMBRE USUARIO"), [](const MotorFormato&) { return fb::Value(fdm->nombre_usuario); });
    v.calculado(QStringLiteral("CODIGO USUARIO"), [](const MotorFormato&) { return fb::Value(fdm->usuario); });
    v.calculado(QStringLiteral("NUMERO PAGINA"), [](const MotorFormato& m) { return fb::Value(m.pagina); });
    v.calculado(QStringLiteral("FECHA REGISTRO"), [this](const MotorFormato&) { return registro("audi_fecha"); },
                ClaseDato::Fecha);
    v.calculado(QStringLiteral("HORA REGISTRO"), [this](const MotorFormato&) {
        const fb::Value h = registro(QStringLiteral("audi_hora"));
        return h.isNull() ? h : fb::Value(h.toTime().toString(QStringLiteral("HH:mm:ss")));
    });
    v.calculado(QStringLiteral("USUARIO REGISTRO"), [this](const MotorFormato&) { return registro("audi_usuario"); });
    v.calculado(QStringLiteral("NOMBRE COMPANIA"),
                [this](const MotorFormato&) { return sucursal("SUCU_NOMBRE", fprincipal->nombre_compania); });
    v.calculado(QStringLiteral("DIR COMPANIA"),
                [this](const MotorFormato&) { return sucursal("SUCU_DIRECCION", fprincipal->direccion_compania); });
    v.calculado(QStringLiteral("TELS COMPANIA"),
                [this](const MotorFormato&) { return sucursal("SUCU_TELEFONOS", fprincipal->telefonos_compania); });
    v.calculado(QStringLiteral("NIT COMPANIA"), [](const MotorFormato&) { return fb::Value(fprincipal->nit_compania); });
    v.calculado(QStringLiteral("ENCABEZA COMPANIA"),
                [](const MotorFormato&) { return fb::Value(fprincipal->encabezado_compania); });
    v.imagen(QStringLiteral("LOGO COMPANIA"), [](const MotorFormato&) { return fprincipal->logo_compania.toImage(); });
    v.letras = [](Decimal monto) { return fdm->numero_a_letras(monto); };
}

QImage VentanaImpresion::sello() const {
    QImage propio(Tfprincipal::Diraplicacion() + fprincipal->separador + QStringLiteral("anulado.bmp"));
    return propio.isNull() ? sello_anulado() : propio;
}

void VentanaImpresion::SpeedButton1Click() { imprima(); }

void VentanaImpresion::SBSalirClick() { closeWindow(); }

bool VentanaImpresion::FormKeyDown(int tecla) {
    switch (tecla) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SpeedButton1Click();
        return true;
    case Qt::Key_F10:
        if (!d_.alterno)
            return false;
        imprima(QStringLiteral("0000"));
        return true;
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

void VentanaImpresion::imprima(const QString& prefijo_alterno) {
    if (impreso_)
        return;
    impreso_ = true;
    acciones([&] {
        CImprime->first();
        const QString prefijo = prefijo_alterno.isEmpty()
                                    ? (CImprime->isEmpty() ? QString() : CImprime->field(QStringLiteral("PREF")).asString())
                                    : prefijo_alterno;
        if (!formato->lea(d_.tipo, prefijo, d_.por_liquida)) {
            kit::dialogs::information(kSinFormato, this);
            return;
        }
        previsualizar_ = fdm->configuracion(fdm->modulo, QStringLiteral("GENERAL"),
                                            QStringLiteral("PREVISUALIZAR IMPRESION DE DOCUMENTOS"))
                         == QLatin1String("SI");
        motor_ = std::make_unique<MotorFormato>(*formato, vocabulario_);
        motor_->datos = CImprime;
        motor_->CImpcontab = d_.contabilizacion ? CImpcontab : nullptr;
        motor_->anulado = es_anulado;
        if (es_anulado)
            motor_->sello = sello();

        page::Job job;
        job.parent = this;
        job.setupStep = previsualizar_;
        job.onSetup = [this](page::Job& j) { return RvSystem1OverrideSetup(j); };
        job.beforePrint = [this](page::Job& j) { RvSystem1BeforePrint(j); };
        job.body = [this](page::Canvas& c) { RvSystem1Print(c); };
        resultado_ = job.run();
        documento_ = std::make_unique<page::Document>(job.document());
        if (resultado_ == page::Outcome::Failed && !job.error().isEmpty())
            kit::dialogs::error(job.error(), this);
    });
    if (d_.traspaso && d_.limpiar == Traspaso::AlTerminar)
        d_.traspaso->clear();
    closeWindow();
}

bool VentanaImpresion::RvSystem1OverrideSetup(page::Job& job) { return page::runSetupDialog(job); }

void VentanaImpresion::RvSystem1BeforePrint(page::Job& job) {
    if (!formato->impresora.isEmpty() && !previsualizar_) {
        const QString nombre = fdm->nombre_impresora(formato->impresora);
        if (!nombre.isEmpty())
            job.printer = page::findPrinter(nombre) ? nombre : QString();
    }
    if (formato->papel_ancho && formato->papel_alto && *formato->papel_ancho > 0 && *formato->papel_alto > 0)
        job.paper = QSizeF(*formato->papel_ancho, *formato->papel_alto);
    CImprime->first();
    const QString pref = CImprime->isEmpty() ? QString() : CImprime->field(QStringLiteral("PREF")).asString();
    const QString numero = CImprime->isEmpty() ? QString() : CImprime->field(QStringLiteral("NUMERO")).asString();
    job.title = d_.titulo_trabajo + pref + numero;
}

void VentanaImpresion::RvSystem1Print(page::Canvas& c) { motor_->RvSystem1Print(c); }

void VentanaImpresion::imprime_encabezado(page::Canvas& c, bool final) { motor_->imprime_encabezado(c, final); }

void VentanaImpresion::imprime_detalle(page::Canvas& c) { motor_->imprime_detalle(c); }

void VentanaImpresion::imprime_contabilizacion(page::Canvas& c) { motor_->imprime_contabilizacion(c); }

void VentanaImpresion::imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y) {
    motor_->imprima_cadena(c, d, texto, x, y);
}

void VentanaImpresion::imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda,
                                      double x, double y) {
    motor_->imprima_numero(c, d, texto, moneda, x, y);
}
