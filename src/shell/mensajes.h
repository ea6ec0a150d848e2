#pragma once
// Instant messages between the users of one company database.
//
// Mensajeria is the poll of the current user's unread messages: the main window's Timer3
// (every 10 s) calls consulte(), which stops the timer, reads the unread rows and, when
// there are some, shows them in its alert window. The timer stays stopped while the alert
// window is up and starts again whichever way it goes away (a click that marks a message
// read, the reply button, the close button). Any other outcome of a poll (no rows, the
// company connection down, a database error) starts the timer again at once, so the poll
// never stops for the rest of the session. A failed poll is told once (error sink); the
// polls after it fail quietly until one works. A connection found lost (the company's or
// the general one) is attached again at each poll, so the poll works again once the
// database can be reached.
//
// The main window's Timer3Timer runs Tfprincipal::sondeo_mensajes, which this file sets:
// it creates one Mensajeria over the main window's Timer3 and alert window and polls.
//
// Tfmensaje ("Mensaje instantáneo") is the message window: the users (with a mark for
// those connected today, read again every 15 s), the current user's history from
// HISTORIA_MENSAJES filtered by the selected user, and a new message with a priority.

#include "platform/kit/window.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ds {
class ClientDataset;
}
namespace kit {
class AlertWindow;
class Grid;
} // namespace kit

class Mensajeria : public QObject {
    Q_OBJECT
public:
    // `temporizador` is the poll timer (Timer3); it is stopped and started here. `alerta`
    // is the alert window to fill (the main window's); one of its own when null.
    explicit Mensajeria(QTimer* temporizador, kit::AlertWindow* alerta = nullptr, QObject* parent = nullptr);
    ~Mensajeria() override;

    // One poll (Tfprincipal.Timer3Timer).
    void consulte();

    kit::AlertWindow* alerta() const { return alerta_; }
    QTimer* temporizador() const { return temporizador_; }
    // Index of the alert showing (kept here, not in the main window).
    int indice_alerta = 0;

    // Rich text of one alert; message and author name are escaped.
    static QString texto_alerta(int id, const QString& mensaje, const QString& autor, const QDate& fecha,
                                const QTime& hora);
    // Colour of a priority: 1 Alta, 2 Media, 3 Normal (anything else as Normal).
    static QColor color_nivel(int nivel);
    // Marks one message read.
    static void marque_leido(int id);

signals:
    // The reply button opened this message window.
    void ventanaAbierta(QWidget* ventana);

private:
    void clic_mensaje(int indice, const QVariant& etiqueta);
    void contestar(int indice, const QVariant& etiqueta);
    void reanude();

    QPointer<QTimer> temporizador_;
    kit::AlertWindow* alerta_ = nullptr;
    bool propia_ = false;
    bool callado_ = false;   // a failure was told; quiet until a poll works
};

class Tfmensaje : public kit::Window {
    Q_OBJECT
public:
    explicit Tfmensaje(QWidget* parent = nullptr);
    ~Tfmensaje() override;

    ds::ClientDataset* CUsuarios = nullptr;   // general USUARIO with CONECTADO
    ds::ClientDataset* CHistoria = nullptr;   // HISTORIA_MENSAJES of the current user
    ds::ClientDataset* CMensaje = nullptr;    // MENSAJERIA: the new message

    kit::Grid* GridUsuarios = nullptr;
    kit::Grid* GridHistoria = nullptr;
    QWidget* PanelMensaje = nullptr;          // the whole text of a history row
    QPlainTextEdit* TextoMensaje = nullptr;
    QPushButton* BotonCerrarMensaje = nullptr;
    QLineEdit* EMensaje = nullptr;            // "Mensaje:"
    QComboBox* CBPrioridad = nullptr;         // "Prioridad:" Normal / Media / Alta
    QPushButton* BotonEnviar = nullptr;       // F2:Enviar
    QPushButton* BotonCancelar = nullptr;     // Esc:Cancela
    QTimer* Timer1 = nullptr;                 // users list, every 15 s

    // Reads the users again, keeping the selected one.
    void Timer1Timer();
    // Shows the whole text of the current history row.
    void muestre_mensaje();
    void envie();
    void cancele();

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    void filtre_historia();
};
