#pragma once
// Base of the print windows that draw a document on its print format: a small modal
// window ("F2: Imprimir", "ESC: Salir") that reads the document's print data, voucher
// lines, annulled flag and branch when it is created, and on F2 or Enter reads the format
// of the document's type and prefix (F10: the type's "0000" format, where offered) and
// prints it once through MotorFormato, then closes.
//
// A print window is its vocabulary, its print procedure, its texts and its size:
//
//   class Tfimprajuste : public VentanaImpresion {
//       Tfimprajuste(QWidget* p = nullptr) : VentanaImpresion(p, "Fimprajuste", "Impresión", disposicion()) {
//           FormCreate();
//       }
//       void vocabulario(Vocabulario& v) override { v.columna("BODEGA", CImprime, "BODEGA"); }
//       bool anulado() override { ... }
//   };

#include "printing/motor.h"
#include "platform/page/job.h"
#include "shell/marcos.h"

#include <QLabel>
#include <memory>

class VentanaImpresion : public TMarco {
    Q_OBJECT
public:
    enum class Traspaso { AlCrear, Conserva, AlTerminar };   // when the hand-off field is cleared

    struct Disposicion {
        int tipo = 0;                  // document type code
        QString procedimiento;         // print procedure, argument the document id
        QString documento;             // named in "Prepare la impresora y presione Imprimir para generar "
        QString titulo_trabajo;        // job title before PREF and NUMERO
        QString* traspaso = nullptr;   // the opener's hand-off field
        Traspaso limpiar = Traspaso::AlCrear;
        bool contabilizacion = false;  // prints voucher lines
        bool alterno = false;          // F10 prints on "0000"
        bool por_liquida = false;      // data items ordered by DAFO_LIQUIDA
        QSize tamano{420, 130};
    };

    VentanaImpresion(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d);
    ~VentanaImpresion() override;

    ds::ClientDataset* CImprime = nullptr;     // print data
    ds::ClientDataset* CImpcontab = nullptr;   // voucher lines
    FormatoImpresion* formato = nullptr;       // CFormato, CFormdatos, CFormlineas
    QLabel* Label1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBSalir = nullptr;

    QString id_documento;   // the id received at creation
    bool es_anulado = false;
    bool con_sucursal = false;   // the user's branch row was found

    // Routines of the run (public for the window's own items and for tests).
    void SpeedButton1Click();
    void SBSalirClick();
    // F2 and Enter print, F10 prints on "0000" where offered (Esc closes, as in every
    // window). True when the key was the window's.
    bool FormKeyDown(int tecla);
    void FormClose();
    void imprima(const QString& prefijo_alterno = {});
    bool RvSystem1OverrideSetup(page::Job& job);
    void RvSystem1BeforePrint(page::Job& job);
    void RvSystem1Print(page::Canvas& c);
    void imprime_encabezado(page::Canvas& c, bool final);
    void imprime_detalle(page::Canvas& c);
    void imprime_contabilizacion(page::Canvas& c);
    void imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y);
    void imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda, double x, double y);

    // The outcome of the last run (nothing when it did not run).
    std::optional<page::Outcome> resultado() const { return resultado_; }
    const page::Document* documento() const { return documento_.get(); }
    MotorFormato* motor() const { return motor_.get(); }

protected:
    // Called at the end of the subclass's constructor: opens the data and builds the
    // vocabulary (the common items, then the window's).
    void FormCreate();
    // The window's own items.
    virtual void vocabulario(Vocabulario&) {}
    // The document's annulled flag.
    virtual bool anulado() { return false; }

    const Disposicion& disposicion() const { return d_; }

private:
    void comunes(Vocabulario& v);
    fb::Value sucursal(const char* campo, const QString& de_compania) const;
    fb::Value registro(const QString& columna) const;
    QImage sello() const;

    Disposicion d_;
    Vocabulario vocabulario_;
    std::unique_ptr<MotorFormato> motor_;
    std::unique_ptr<page::Document> documento_;
    std::optional<page::Outcome> resultado_;
    bool previsualizar_ = false;
    bool impreso_ = false;
};
