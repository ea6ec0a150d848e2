#pragma once
// SIGTERM, SIGINT and SIGHUP end the session in order instead of killing the program or
// leaving it without its database: the handler only writes the signal's number into a
// pipe; the event loop reads it and the main window ends the session
// (Tfprincipal::termine_por_senal).
//
// The database client installs handlers of its own for SIGINT and SIGTERM the first time
// it attaches (they close every attachment and return, and the program would go on with
// no database), so the start-up takes the signals back after its first attachment
// (reafirme).

class Tfprincipal;

namespace senales {

// Installs the handlers for `principal`; the program block calls it once.
void instale(Tfprincipal& principal);
// Installs the handlers again; nothing when instale was not called (tests).
void reafirme();
// Restores the default handlers and releases the pipe.
void retire();

} // namespace senales
