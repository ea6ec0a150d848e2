-- Company database, application shell: triggers and stored procedures.

SET TERM ^ ;

-- ==================================================================== numbering
-- AVANCE_CONSECUTIVO (TIPO, PREFIJO, NUMERO)
--
-- Advances the next number PREF_ACTUAL of the series (TIPO, PREFIJO) after a document
-- numbered NUMERO has been written. Every document table calls it from its AFTER INSERT
-- trigger, e.g.
--
--   CREATE TRIGGER FACTURAS_COMPRA_AI FOR FACTURAS_COMPRA ACTIVE AFTER INSERT POSITION 0
--   AS BEGIN
--     EXECUTE PROCEDURE AVANCE_CONSECUTIVO (21, NEW.PREF_PRE, NEW.FACO_NUMERO);
--   END
--
-- Rule:
-- * Only numbers made of digits count ("000123", "7", "1000000"); an empty number,
--   NULL or one holding anything else ("A-12", " 12") leaves the counter alone.
-- * When the number's value is at least PREF_ACTUAL's, PREF_ACTUAL becomes value + 1,
--   padded with zeros to six digits ("000123" over "000100" gives "000124"). A lower
--   number (a gap being filled) leaves it as it is. A PREF_ACTUAL that is not all digits
--   counts as 0, so the next numbered document repairs it.
-- * The counter is six digits wide: a number of 999999 or more that would advance it
--   raises EX_CONSECUTIVO_AGOTADO (the series is exhausted; a new prefix is needed),
--   which undoes the document's insert instead of overflowing the column.
-- * A series that does not exist is left alone.
--
-- Concurrency: two transactions that save documents of one series both update the
-- series row. Under read committed with WAIT the second waits for the first; when the
-- first commits, the engine (Firebird 3) reports an update conflict to the waiting
-- UPDATE (GDSCODE deadlock, then update_conflict) instead of re-reading the row. The
-- conflict is caught here and the UPDATE is retried: the row's committed version is now
-- visible, the condition is evaluated against it and the counter only moves forward.
-- A retry waits again if yet another transaction holds the row.
-- A true deadlock (two transactions each holding a series the other one needs) raises
-- the same code, but then the other transaction has not committed: the row's record
-- version (RDB$RECORD_VERSION, the transaction that wrote the committed version) is
-- still the one seen before the UPDATE. In that case the error is passed on at once
-- instead of waiting for the same deadlock again and again. 100 retries are the last
-- safety net.
CREATE OR ALTER PROCEDURE AVANCE_CONSECUTIVO (
  TIPO     INTEGER,
  PREFIJO  VARCHAR(4),
  NUMERO   VARCHAR(40))
AS
  DECLARE VARIABLE CIFRAS VARCHAR(40);
  DECLARE VARIABLE VALOR BIGINT;
  DECLARE VARIABLE SIGUIENTE VARCHAR(6);
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE LISTO SMALLINT = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
BEGIN
  IF (NUMERO IS NULL OR NUMERO NOT SIMILAR TO '[0-9]+') THEN
    EXIT;

  CIFRAS = TRIM(LEADING '0' FROM NUMERO);
  IF (CIFRAS = '') THEN
    VALOR = 0;
  ELSE IF (CHAR_LENGTH(CIFRAS) > 6) THEN
    VALOR = 1000000;
  ELSE
    VALOR = CAST(CIFRAS AS BIGINT);

  IF (VALOR >= 999999) THEN
  BEGIN
    -- PREF_ACTUAL never exceeds 999999, so such a number always reaches the counter.
    IF (EXISTS (SELECT 1 FROM PREFIJOS WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO)) THEN
      EXCEPTION EX_CONSECUTIVO_AGOTADO USING (PREFIJO, TIPO);
    EXIT;
  END

  SIGUIENTE = LPAD(CAST(VALOR + 1 AS VARCHAR(6)), 6, '0');

  WHILE (LISTO = 0) DO
  BEGIN
    VERSION_VISTA = NULL;
    SELECT RDB$RECORD_VERSION FROM PREFIJOS
     WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
      INTO :VERSION_VISTA;
    IF (VERSION_VISTA IS NULL) THEN
      EXIT;
    BEGIN
      UPDATE PREFIJOS SET PREF_ACTUAL = :SIGUIENTE
       WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
         AND CASE WHEN PREF_ACTUAL SIMILAR TO '[0-9]+' THEN CAST(PREF_ACTUAL AS BIGINT) ELSE 0 END <= :VALOR;
      LISTO = 1;
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT DO
      BEGIN
        INTENTOS = INTENTOS + 1;
        VERSION_AHORA = NULL;
        SELECT RDB$RECORD_VERSION FROM PREFIJOS
         WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
          INTO :VERSION_AHORA;
        IF (VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA OR INTENTOS >= 100) THEN
          EXCEPTION;
      END
    END
  END
END^

-- ==================================================================== user codes
-- User codes are stored upper case, as the engine reports CURRENT_USER for unquoted
-- user names, so that every lookup by the session's user matches.
CREATE TRIGGER USUARIO_BIU FOR USUARIO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.USER_COD = UPPER(NEW.USER_COD);
END^

CREATE TRIGGER ACCESO_USUARIO_BIU FOR ACCESO_USUARIO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.USER_COD = UPPER(NEW.USER_COD);
END^

CREATE TRIGGER PREFIJOS_USUARIO_BIU FOR PREFIJOS_USUARIO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.USER_COD = UPPER(NEW.USER_COD);
END^

CREATE TRIGGER PREFIJOS_BIU FOR PREFIJOS
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.PREF_USUARIO = UPPER(NEW.PREF_USUARIO);
END^

-- ==================================================================== audit
-- Every audit row gets a new id, the server's date and time and the connected user,
-- whatever the inserting statement supplied: the row records who did what and when.
CREATE TRIGGER AUDITORIA_BI FOR AUDITORIA
ACTIVE BEFORE INSERT POSITION 0
AS
  DECLARE VARIABLE AHORA TIMESTAMP;
BEGIN
  AHORA = CURRENT_TIMESTAMP;
  NEW.AUDI_ID = GEN_ID(GEN_AUDITORIA, 1);
  NEW.AUDI_FECHA = CAST(AHORA AS DATE);
  NEW.AUDI_HORA = CAST(AHORA AS TIME);
  NEW.AUDI_USUARIO = UPPER(CURRENT_USER);
  IF (NEW.AUDI_IDDOC IS NULL) THEN
    NEW.AUDI_IDDOC = 0;
END^

-- ==================================================================== instant messages
-- A new message gets its id, its author (the connected user), date and time; level,
-- read flag and answered id get their defaults when left empty.
CREATE TRIGGER MENSAJERIA_BI FOR MENSAJERIA
ACTIVE BEFORE INSERT POSITION 0
AS
  DECLARE VARIABLE AHORA TIMESTAMP;
BEGIN
  AHORA = CURRENT_TIMESTAMP;
  NEW.MENS_ID = GEN_ID(GEN_MENSAJERIA, 1);
  NEW.MENS_AUTOR = UPPER(CURRENT_USER);
  NEW.MENS_FECHA = CAST(AHORA AS DATE);
  NEW.MENS_HORA = CAST(AHORA AS TIME);
  NEW.MENS_DESTINO = UPPER(NEW.MENS_DESTINO);
  IF (NEW.MENS_LEIDO IS NULL) THEN NEW.MENS_LEIDO = 'N';
  IF (NEW.MENS_NIVEL IS NULL) THEN NEW.MENS_NIVEL = 3;
  IF (NEW.MENS_RESPUESTA IS NULL) THEN NEW.MENS_RESPUESTA = 0;
END^

-- Marking a message read stamps when it was read.
CREATE TRIGGER MENSAJERIA_BU FOR MENSAJERIA
ACTIVE BEFORE UPDATE POSITION 0
AS
  DECLARE VARIABLE AHORA TIMESTAMP;
BEGIN
  IF (NEW.MENS_LEIDO = 'S' AND OLD.MENS_LEIDO IS DISTINCT FROM 'S') THEN
  BEGIN
    AHORA = CURRENT_TIMESTAMP;
    NEW.MENS_FECLEIDO = CAST(AHORA AS DATE);
    NEW.MENS_HORALEIDO = CAST(AHORA AS TIME);
  END
END^

-- HISTORIA_MENSAJES (USUARIO): the messages the user sent (EOS "S", salida) and
-- received (EOS "E", entrada). REMITE is the other party of the conversation: the
-- recipient of a sent message, the author of a received one, so that filtering the
-- history by one user shows the whole conversation with that user. A message sent to
-- oneself appears twice, once each way. Unordered; callers order by FECHA, HORA.
CREATE OR ALTER PROCEDURE HISTORIA_MENSAJES (USUARIO VARCHAR(10))
RETURNS (
  ID       INTEGER,
  EOS      CHAR(1),
  FECHA    DATE,
  HORA     TIME,
  REMITE   VARCHAR(10),
  MENSAJE  VARCHAR(255),
  LEIDO    CHAR(1))
AS
BEGIN
  USUARIO = UPPER(USUARIO);
  FOR SELECT MENS_ID, 'S', MENS_FECHA, MENS_HORA, MENS_DESTINO, MENS_MENSAJE, MENS_LEIDO
        FROM MENSAJERIA
       WHERE MENS_AUTOR = :USUARIO
      UNION ALL
      SELECT MENS_ID, 'E', MENS_FECHA, MENS_HORA, MENS_AUTOR, MENS_MENSAJE, MENS_LEIDO
        FROM MENSAJERIA
       WHERE MENS_DESTINO = :USUARIO
      INTO :ID, :EOS, :FECHA, :HORA, :REMITE, :MENSAJE, :LEIDO
  DO
    SUSPEND;
END^

-- ==================================================================== exchange rates
CREATE TRIGGER TASA_CAMBIO_MONEDA_BI FOR TASA_CAMBIO_MONEDA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.TACA_ID IS NULL OR NEW.TACA_ID <= 0) THEN
    NEW.TACA_ID = GEN_ID(GEN_TASA_CAMBIO_MONEDA, 1);
END^

-- ==================================================================== document notes
-- CAMBIE_IDNOTADOC: a new note id.
CREATE OR ALTER PROCEDURE CAMBIE_IDNOTADOC
RETURNS (ID INTEGER)
AS
BEGIN
  ID = GEN_ID(GEN_NOTAS_DOCUMENTO, 1);
END^

-- A note inserted without an id (0 or NULL) gets one; the user code is kept upper case.
CREATE TRIGGER NOTAS_DOCUMENTO_BIU FOR NOTAS_DOCUMENTO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING AND (NEW.NODO_ID IS NULL OR NEW.NODO_ID <= 0)) THEN
    NEW.NODO_ID = GEN_ID(GEN_NOTAS_DOCUMENTO, 1);
  NEW.NODO_USER = UPPER(NEW.NODO_USER);
END^

-- BUSQUEDA_NOTASDOC (TIPO, IDDOC): the notes of one document in the order they were
-- written, with the name of each note's type (empty when it has none) and the attached
-- PDF file in IMAGEN (NULL when none was attached).
CREATE OR ALTER PROCEDURE BUSQUEDA_NOTASDOC (TIPO INTEGER, IDDOC INTEGER)
RETURNS (
  USUARIO   VARCHAR(10),
  FECHA     DATE,
  TIPONOTA  VARCHAR(60),
  RESUMEN   VARCHAR(60),
  TEXTO     BLOB SUB_TYPE TEXT,
  IMAGEN    BLOB SUB_TYPE BINARY)
AS
BEGIN
  FOR SELECT N.NODO_USER, N.NODO_FECHA, COALESCE(T.TIND_NOMBRE, ''), N.NODO_RESUMEN,
             N.NODO_TEXTO, N.NODO_ARCHIVO
        FROM NOTAS_DOCUMENTO N
        LEFT JOIN TIPO_NOTADOC T ON T.TIND_ID = N.NODO_TIPO
       WHERE N.TIDO_COD = :TIPO AND N.NODO_IDDOC = :IDDOC
       ORDER BY N.NODO_FECHA, N.NODO_ID
      INTO :USUARIO, :FECHA, :TIPONOTA, :RESUMEN, :TEXTO, :IMAGEN
  DO
    SUSPEND;
END^

-- ==================================================================== relationship events
CREATE TRIGGER CRM_EVENTOS_BI FOR CRM_EVENTOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CREV_ID IS NULL OR NEW.CREV_ID <= 0) THEN
    NEW.CREV_ID = GEN_ID(GEN_CRM_EVENTOS, 1);
  IF (NEW.CREV_FECHA IS NULL) THEN NEW.CREV_FECHA = CURRENT_DATE;
  IF (NEW.CREV_HORA IS NULL) THEN NEW.CREV_HORA = CURRENT_TIME;
END^

SET TERM ; ^
