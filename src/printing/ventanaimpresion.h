#pragma once
// Base of the print windows that draw a document on its print format: a small modal
// window ("F2: Imprimir", "ESC: Salir") that reads the document's print data, voucher
// lines, annulled flag and branch, and on F2 or Enter reads the format of the document's
// type and prefix (F10: the type's "0000" format, "EXTR" for a print in foreign currency)
// and prints it through MotorFormato in one or more jobs, then closes unless its profile
// keeps it open or a job failed or was cancelled (the window stays for another try).
//
// A print window is its vocabulary, its print procedure, its texts and size, and its
// profile (perfil.h):
//
//   class Tfimprajuste : public VentanaImpresion {
//       Tfimprajuste(QWidget* p = nullptr) : VentanaImpresion(p, "Fimprajuste", "Impresión", disposicion()) {
//           FormCreate();
//       }
//       void vocabulario(Vocabulario& v) override { v.columna("BODEGA", CImprime, "BODEGA"); }
//       bool anulado() override { ... }
//   };
//
// A print is one or more jobs, each drawn from page 1 with the voucher lines rewound:
// the document's job, its copy on the profile's second printer, and whatever a window's
// trabajos() adds (one job per warehouse, a certificate on another format...). In e-mail
// mode (imprima_pdf) every job of the print goes into one PDF file instead.

#include "printing/motor.h"
#include "printing/perfil.h"
#include "platform/page/job.h"
#include "shell/marcos.h"

#include <QLabel>
#include <map>
#include <memory>

// One job of a print.
struct TrabajoImpresion {
    enum class Cuerpo {
        Documento,   // the passes of the format (header, sections, final, extra pages)
        UnPase,      // one pass over the rows a header pass takes (certificates, tickets)
        Rotulos      // one label per row of `rotulos`
    };
    Cuerpo cuerpo = Cuerpo::Documento;
    FormatoImpresion* formato = nullptr;       // another format (its printer, paper); none: the document's
    const Vocabulario* vocabulario = nullptr;  // another vocabulary; none: the window's
    QString titulo;                            // none: the window's job title + PREF + NUMERO
    bool segunda = false;                      // on the second printer
    bool del_documento = true;                 // despues_del_trabajo() follows it
    ds::ClientDataset* rotulos = nullptr;      // labels
    double filas_libres = 0;                   // labels: rows left free at the top of the first sheet
    bool solo_impresora = false;               // goes to its printer in e-mail mode too (raffle tickets)
};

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
        QStringList sin_contables;     // accounting items the window does not print
        PerfilImpresion perfil;
        QSize tamano{420, 130};
        bool enter_imprime = true;     // Enter prints as F2 does
        QString sin_lineas;            // shown, nothing printed, when the print data is empty; none: the format is looked up
        // The annulled flag's query, its parameter the document id ("select x_anulado from x
        // where x_id = ?"): the document is annulled when it reads "S". None: anulado().
        QString anulado;
        // The common items print in the header and final passes only (Vocabulario::pases),
        // and the window's own items name their passes.
        bool por_pases = false;
        // The format is every row of the type whatever its prefix, its printer and paper
        // those of the lowest prefix (FormatoImpresion::lea_tipo).
        bool todos_prefijos = false;
        // The print options dialog's and the preview's captions; none: the page layer's.
        QString titulo_opciones, titulo_vista;
        // The print data's column of the document's prefix ("PREFIJO" in the cash and
        // receivables prints): the "PREFIJO" item, the format's prefix, the job title.
        QString columna_prefijo = QStringLiteral("PREF");
        // The title the document's pages carry (the PDF's title), + prefix + number, set
        // when the body draws them; none: the job title.
        QString titulo_documento;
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
    bool envio_correo = false;   // the print goes into a PDF file (imprima_pdf)
    bool segunda_impresora = false;   // the job being drawn is the second printer's
    bool alterno = false;        // F10 was pressed and the profile keeps it

    // Routines of the run (public for the window's own items and for tests).
    virtual void SpeedButton1Click();
    void SBSalirClick();
    // F2 and Enter print, F10 prints on "0000" where offered (Esc closes, as in every
    // window). True when the key was the window's.
    bool FormKeyDown(int tecla);
    // Alt held alone (no Shift or Ctrl): the older print windows ignore the key.
    static bool solo_alt(const QKeyEvent* e);
    // The short key set of the older print windows: Alt alone does nothing, F2 prints, F4
    // and Esc leave. False for any other key (it goes on to FormKeyDown's bindings).
    bool teclas_f2_f4_esc(const QKeyEvent* e);
    void FormClose();
    // Opens the print data; by default "select * from <procedure>(:ID)".
    virtual void abra_datos();
    // The print: data and settings as the profile reads them, the format, the jobs, then
    // closing unless the keep-open setting says "SI" or a job failed or was cancelled.
    void imprima(bool en_alterno = false);
    // The print in e-mail mode: no options dialog, no second printer, every job into one
    // PDF file at `ruta`, an older file there removed first. `luego` runs before the window
    // closes (the sending), told whether this run wrote the file; so is the answer.
    bool imprima_pdf(const QString& ruta, const std::function<void(bool escrito)>& luego = {});
    bool RvSystem1OverrideSetup(page::Job& job);
    void RvSystem1BeforePrint(page::Job& job, const TrabajoImpresion& t = {});
    void RvSystem1Print(page::Canvas& c);
    void imprime_encabezado(page::Canvas& c, bool final, int pagina_formato = 1);
    void imprime_detalle(page::Canvas& c);
    void imprime_contabilizacion(page::Canvas& c);
    void imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y);
    void imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda, double x, double y);

    // The outcome of the last job (nothing when none ran), the pages of the last job, and
    // the jobs this window ran.
    std::optional<page::Outcome> resultado() const { return resultado_; }
    const page::Document* documento() const { return documento_.get(); }
    MotorFormato* motor() const { return motor_.get(); }
    int trabajos_corridos() const { return trabajos_; }
    const PerfilImpresion& perfil() const { return d_.perfil; }

protected:
    // Called at the end of the subclass's constructor: opens the data and builds the
    // vocabulary (the common items, then the window's).
    void FormCreate();
    // The window's own items.
    virtual void vocabulario(Vocabulario&) {}
    // The window's own steps of creation, after the data and settings are read and before
    // the vocabulary is built; an error ends the creation (the window closes).
    virtual void al_crear() {}
    // The document's annulled flag: by default the Disposicion's query.
    virtual bool anulado();
    // False while the window may not print: F2, Enter and F10 do nothing.
    virtual bool puede_imprimir() const { return true; }
    // True when the document prints in foreign currency (on the "EXTR" format).
    virtual bool moneda_extranjera() const { return false; }
    // Before the format is read, the data open: false ends the print there (the window
    // has said why, or printed in its own way).
    virtual bool antes_del_formato() { return true; }
    // The prefix of the format: "0000" on F10, "EXTR" in foreign currency, else PREF of the
    // first row.
    virtual QString prefijo_formato(bool en_alterno);
    // The message when the format is missing.
    virtual QString sin_formato() const;
    // The type of the format, chosen at each print after prefijo_formato(): by default the
    // document's. The one in use is tipo_en_uso().
    virtual int tipo_formato(bool /*en_alterno*/) { return d_.tipo; }
    int tipo_en_uso() const { return tipo_en_uso_; }
    // The module the preview setting (GENERAL "PREVISUALIZAR IMPRESION DE DOCUMENTOS") is
    // read under: by default the current one.
    virtual QString modulo_ajustes() const;
    // The sections after the first header pass; by default the detail, then the voucher
    // lines when the window prints them. A window adds its lists or replaces them.
    virtual void secciones(std::vector<SeccionImpresion>& s);
    // The jobs of a print, the format found: by default the document's job and its copy
    // on the second printer (not in e-mail mode, nor without printers).
    virtual void trabajos();
    // After each job of the document that printed (the second printer's and the PDF too).
    virtual void despues_del_trabajo() {}
    // After a print run, whether it printed, was cancelled or found no format, before the
    // window closes (its errors reach the error handling).
    virtual void despues_de_imprimir() {}

    // Runs one job; a cancelled options dialog cancels this job only.
    page::Outcome corra(const TrabajoImpresion& t = {});
    // The value of a setting, "" when the setting is none.
    static QString ajuste(const AjusteImpresion& a);
    const Disposicion& disposicion() const { return d_; }
    // The document id as a bound value: one that is no number names no document (NULL).
    fb::Value id_valor() const;
    Vocabulario& vocabulario_documento() { return vocabulario_; }
    bool previsualizar() const { return previsualizar_; }
    // The first column of the first row of sql (prepared on its first use, kept while the
    // window lives), its parameters bound in order; NULL without a row.
    fb::Value primero(const QString& sql, const std::vector<fb::Value>& parametros);
    // sql prepared on its first use, kept while the window lives.
    fb::Statement& preparada(const QString& sql);
    // The value of column `campo` of the current print row; NULL without one.
    fb::Value columna(const QString& campo) const;
    // The two lookups of an article of d's current row (ARTICULO, UNIDAD): `barras` its
    // lowest active barcode for the unit, `adicional` its observations (a plain text item).
    void consultas_articulo(Vocabulario& v, const QString& barras, const QString& adicional, ds::ClientDataset* d);
    // Column `columna` of the document's newest insert audit row (the registration items);
    // by default the row of the window's type whose AUDI_IDDOC is the document id.
    virtual fb::Value registro(const QString& columna) const;

private:
    void comunes(Vocabulario& v);
    void lea_ajustes();
    void termine();
    fb::Value sucursal(const char* campo, const QString& de_compania) const;
    QImage sello() const;

    Disposicion d_;
    Vocabulario vocabulario_;
    Vocabulario contables_;
    std::unique_ptr<MotorFormato> motor_;
    std::unique_ptr<page::Document> documento_;
    std::optional<page::Outcome> resultado_;
    page::Document pdf_;          // the pages of an e-mail print
    bool previsualizar_ = false;
    bool ceros_ = true;           // zero amounts print
    bool imprimiendo_ = false;
    bool impreso_ = false;
    bool fallido_ = false;        // a job of the print failed or was cancelled
    bool cierre_pendiente_ = false;
    QString segunda_;             // the second printer's setting value, read at each print
    int trabajos_ = 0;
    int tipo_en_uso_ = 0;
    std::map<QString, std::unique_ptr<fb::Statement>> preparadas_;
};
