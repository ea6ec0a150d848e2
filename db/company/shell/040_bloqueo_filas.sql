-- Company database, application shell: a row held by one transaction until its end, so
-- that a save re-reads what it rests on once no other writer can change it, and so that
-- two writers of one document run one after the other.
--
-- BLOQUEE_FILA (TABLA, CAMPO, CLAVE, NOMBRE): locks the row of TABLA whose column CAMPO
-- equals CLAVE (SELECT ... WITH LOCK), waiting for a transaction that holds it. EXISTE 1
-- when the row is there, 0 when not (nothing locked). Once the holder commits, the lock is
-- taken on the version it left (Firebird 3 re-reads the row for a lock; an update conflict
-- reported instead is retried), so that every read after the lock sees what the holder
-- wrote. A deadlock, two transactions each waiting for a row the other holds, refuses the
-- caller with EX_FILA_OCUPADA naming NOMBRE ("La factura 0001-000006"): the row's
-- committed version is still the one seen before, so waiting again would meet the same
-- deadlock. TABLA and CAMPO are names written in the callers' code, never input; CLAVE is
-- bound as a parameter.
--
-- No table is created here; the callers' rows are locked where they are.

CREATE EXCEPTION EX_FILA_OCUPADA '@1 está en uso por otro usuario. Intente grabar de nuevo.';

SET TERM ^ ;

CREATE OR ALTER PROCEDURE BLOQUEE_FILA (TABLA VARCHAR(63), CAMPO VARCHAR(63), CLAVE VARCHAR(40), NOMBRE VARCHAR(120))
RETURNS (EXISTE SMALLINT)
AS
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
  DECLARE VARIABLE HALLADO SMALLINT;
  DECLARE VARIABLE LEA VARCHAR(300);
  DECLARE VARIABLE BLOQUEE VARCHAR(300);
BEGIN
  EXISTE = 0;
  LEA = 'SELECT RDB$RECORD_VERSION FROM ' || TABLA || ' WHERE ' || CAMPO || ' = ?';
  BLOQUEE = 'SELECT 1 FROM ' || TABLA || ' WHERE ' || CAMPO || ' = ? WITH LOCK';
  WHILE (EXISTE = 0) DO
  BEGIN
    VERSION_VISTA = NULL;
    EXECUTE STATEMENT (:LEA) (:CLAVE) INTO :VERSION_VISTA;
    IF (VERSION_VISTA IS NULL) THEN
      EXIT;
    BEGIN
      HALLADO = NULL;
      EXECUTE STATEMENT (:BLOQUEE) (:CLAVE) INTO :HALLADO;
      IF (HALLADO IS NOT NULL) THEN
        EXISTE = 1;
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE LOCK_CONFLICT DO
      BEGIN
        VERSION_AHORA = NULL;
        EXECUTE STATEMENT (:LEA) (:CLAVE) INTO :VERSION_AHORA;
        IF (VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA) THEN
          EXCEPTION EX_FILA_OCUPADA USING (NOMBRE);
      END
    END
    IF (EXISTE = 0) THEN
    BEGIN
      INTENTOS = INTENTOS + 1;
      IF (INTENTOS >= 100) THEN
        EXCEPTION EX_FILA_OCUPADA USING (NOMBRE);
    END
  END
END^

SET TERM ; ^
