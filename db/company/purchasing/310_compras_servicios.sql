-- Company database, purchasing: the building blocks of the purchase documents' rules
-- (base quantities, ids, numbering, row locks and retried updates, audit rows). The
-- rules themselves are in 320_compras_pendientes.sql and 330_compras_disparadores.sql.
--
-- Base units: a line's quantity times its unit factor (a factor 0 or NULL counts 1).
-- Every *_FACTURADO, *_REMISIONADO, *_ORDENADO and *_DEVUELTO column and COFA_CANTCR
-- counts base units, so that documents in different units of one article add up. The
-- program computes with four decimals, so quantities and factors reach the tables with
-- at most four; the product is taken on four decimals of each and keeps all eight of the
-- result (a product of two eight-decimal numbers would overflow the engine's 64-bit
-- arithmetic for quantities above a few hundred).
--
-- Concurrency: the rules update rows that other users' saves may update at the same
-- time (a series row, a source line's taken quantity, an invoice's header). Transactions
-- are read committed and wait on locks: an UPDATE that meets a row locked by another
-- transaction waits for it, and when that one commits the engine reports an update
-- conflict instead of re-reading the row. The procedures here catch that conflict and
-- update again on the committed version, as AVANCE_CONSECUTIVO does
-- (020_shell_procedures.sql); a true deadlock (the other transaction has not committed:
-- the row's RDB$RECORD_VERSION is unchanged) is passed on at once. A row is locked for a
-- whole transaction with an UPDATE that changes nothing (BLOQUEE_SERIE,
-- BLOQUEE_DOCUMENTO); SELECT ... WITH LOCK is not used.
-- Under many writers of one row the engine (3.0) was seen, now and then, to let an
-- UPDATE of an existing row find no row (no error, nothing updated) or fail with "no
-- current record for fetch operation", and an explicit lock to come back without holding
-- the row. So an update of a row known to exist is done again when it reports no row or
-- that error (a lost increment, or two writers in one series, otherwise); 100 attempts
-- are the last safety net (EX_COMPRAS_REINTENTOS).

SET TERM ^ ;

-- ==================================================================== quantities
-- CANT_BASE (CANT, FACTOR): CANT base units of a line in a unit of FACTOR base units.
CREATE OR ALTER FUNCTION CANT_BASE (CANT NUMERIC(18,8), FACTOR NUMERIC(18,8))
RETURNS NUMERIC(18,8)
AS
BEGIN
  IF (FACTOR IS NULL OR FACTOR = 0) THEN
    FACTOR = 1;
  RETURN CAST(COALESCE(CANT, 0) AS NUMERIC(18,4)) * CAST(FACTOR AS NUMERIC(18,4));
END^

-- PENDIENTE_UNIDAD (CANT, FACTOR, TOMADO): what is still pending of a line of CANT units
-- of FACTOR base units when TOMADO base units were taken, in the line's unit, on four
-- decimals (halves to the even neighbour, DIVIDA_PAR).
CREATE OR ALTER FUNCTION PENDIENTE_UNIDAD (CANT NUMERIC(18,8), FACTOR NUMERIC(18,8), TOMADO NUMERIC(18,8))
RETURNS NUMERIC(18,4)
AS
BEGIN
  IF (FACTOR IS NULL OR FACTOR = 0) THEN
    FACTOR = 1;
  RETURN DIVIDA_PAR(CANT_BASE(CANT, FACTOR) - COALESCE(TOMADO, 0), FACTOR);
END^

-- ==================================================================== ids
-- New ids of the purchase documents and of pending-quantity runs: rising, never 0.
CREATE OR ALTER PROCEDURE CAMBIE_ID_COMPRAS RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_FACTURAS_COMPRA, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_FACTURAS_COMPRA, 1);
END^

CREATE OR ALTER PROCEDURE CAMBIE_ID_REMIPROV RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_REMISION_PROVEEDOR, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_REMISION_PROVEEDOR, 1);
END^

CREATE OR ALTER PROCEDURE CAMBIE_ID_ORDENCOMP RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_ORDENES_COMPRA, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_ORDENES_COMPRA, 1);
END^

CREATE OR ALTER PROCEDURE CAMBIE_ID_DEVOLPROV RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_DEVOLUCIONES_COMPRAS, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_DEVOLUCIONES_COMPRAS, 1);
END^

CREATE OR ALTER PROCEDURE CAMBIE_ID_COTICOMP RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_COTIZACION_PROVEEDOR, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_COTIZACION_PROVEEDOR, 1);
END^

CREATE OR ALTER PROCEDURE CAMBIE_ID_CONS RETURNS (ID INTEGER) AS
BEGIN
  ID = GEN_ID(GEN_CONSOLIDACION, 1);
  WHILE (ID <= 0) DO ID = GEN_ID(GEN_CONSOLIDACION, 1);
END^

-- ==================================================================== numbering
-- SIGUIENTE_NUMERO (TIPO, PREFIJO, NUMERO): the number after NUMERO in six digits
-- ("000041" after "000040"; a number that is not all digits counts as 0). After
-- "999999" the series is exhausted: EX_CONSECUTIVO_AGOTADO.
CREATE OR ALTER FUNCTION SIGUIENTE_NUMERO (TIPO INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(40))
RETURNS VARCHAR(6)
AS
  DECLARE VARIABLE VALOR BIGINT = 0;
BEGIN
  IF (NUMERO SIMILAR TO '[0-9]+') THEN
  BEGIN
    NUMERO = TRIM(LEADING '0' FROM NUMERO);
    IF (CHAR_LENGTH(NUMERO) > 6) THEN
      VALOR = 1000000;
    ELSE IF (NUMERO <> '') THEN
      VALOR = CAST(NUMERO AS BIGINT);
  END
  IF (VALOR >= 999999) THEN
    EXCEPTION EX_CONSECUTIVO_AGOTADO USING (PREFIJO, TIPO);
  RETURN LPAD(CAST(VALOR + 1 AS VARCHAR(6)), 6, '0');
END^

-- BLOQUEE_SERIE (TIPO, PREFIJO): for an automatic series (PREF_AUTO "S"), locks the
-- series row until the end of the transaction and answers its next number PREF_ACTUAL
-- (six digits; one that is not all digits answers "000001"). A manual or unknown series
-- is not locked and answers NULL.
--
-- The document tables' BEFORE INSERT triggers call it (through NUMERO_DOCUMENTO) before
-- choosing a number, so that writers of one automatic series take their numbers one
-- after another: the second waits here until the first commits (or rolls back) and then
-- reads the number the first one left. The lock is held from taking the number to the
-- end of the transaction, and a transaction that does not commit consumes no number.
CREATE OR ALTER PROCEDURE BLOQUEE_SERIE (TIPO INTEGER, PREFIJO VARCHAR(4))
RETURNS (ACTUAL VARCHAR(6))
AS
  DECLARE VARIABLE AUTO CHAR(1);
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE AUSENTE INTEGER = 0;
  DECLARE VARIABLE LISTO SMALLINT = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
BEGIN
  WHILE (LISTO = 0) DO
  BEGIN
    ACTUAL = NULL;
    AUTO = NULL;
    VERSION_VISTA = NULL;
    SELECT PREF_AUTO, RDB$RECORD_VERSION FROM PREFIJOS
     WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
      INTO :AUTO, :VERSION_VISTA;
    IF (VERSION_VISTA IS NULL) THEN
    BEGIN
      -- An unknown series (looked for three times: a row under update may hide a moment).
      AUSENTE = AUSENTE + 1;
      IF (AUSENTE >= 3) THEN
        EXIT;
    END
    ELSE IF (AUTO IS DISTINCT FROM 'S') THEN
      EXIT;
    ELSE
    BEGIN
      UPDATE PREFIJOS SET PREF_ACTUAL = PREF_ACTUAL
       WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO AND PREF_AUTO = 'S'
       RETURNING PREF_ACTUAL INTO :ACTUAL;
      IF (ROW_COUNT > 0) THEN
        LISTO = 1;
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE LOCK_CONFLICT DO
      BEGIN
        VERSION_AHORA = NULL;
        SELECT RDB$RECORD_VERSION FROM PREFIJOS
         WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFIJO
          INTO :VERSION_AHORA;
        IF (VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA) THEN
          EXCEPTION;
      END
      WHEN GDSCODE NO_CUR_REC DO
        INTENTOS = INTENTOS;
    END
    IF (LISTO = 0) THEN
    BEGIN
      INTENTOS = INTENTOS + 1;
      IF (INTENTOS >= 100) THEN
        EXCEPTION EX_COMPRAS_REINTENTOS USING ('la serie', PREFIJO);
    END
  END
  IF (ACTUAL IS NULL OR ACTUAL NOT SIMILAR TO '[0-9]+') THEN
    ACTUAL = '000001';
  ELSE
    ACTUAL = LPAD(ACTUAL, 6, '0');
END^

-- NUMERO_GUARDADO (TIPO, PREFIJO, NUMERO): GUARDADO 1 when a purchase document (or a price
-- revision, type 39) of type TIPO numbered NUMERO is stored in series PREFIJO, else 0.
CREATE OR ALTER PROCEDURE NUMERO_GUARDADO (TIPO INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(40))
RETURNS (GUARDADO SMALLINT)
AS
BEGIN
  GUARDADO = 0;
  IF (TIPO = 21) THEN
    SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM FACTURAS_COMPRA
      WHERE PREF_PRE = :PREFIJO AND FACO_NUMERO = :NUMERO) INTO :GUARDADO;
  ELSE IF (TIPO = 22) THEN
    SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM REMISION_PROVEEDOR
      WHERE PREF_PRE = :PREFIJO AND REPR_NUMERO = :NUMERO) INTO :GUARDADO;
  ELSE IF (TIPO = 23) THEN
    SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ORDENES_COMPRA
      WHERE PREF_PRE = :PREFIJO AND ORDC_NUMERO = :NUMERO) INTO :GUARDADO;
  ELSE IF (TIPO = 24) THEN
    SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM DEVOLUCIONES_COMPRAS
      WHERE PREF_PRE = :PREFIJO AND DVCO_NUMERO = :NUMERO) INTO :GUARDADO;
  ELSE IF (TIPO = 25) THEN
    SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM COTIZACION_PROVEEDOR
      WHERE PREF_PRE = :PREFIJO AND COPR_NUMERO = :NUMERO) INTO :GUARDADO;
  ELSE IF (TIPO = 39) THEN
    SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM REVISION_PRECIOS
      WHERE RVPR_PREF = :PREFIJO AND RVPR_NUMERO = :NUMERO) INTO :GUARDADO;
END^

-- NUMERO_DOCUMENTO (TIPO, PREFIJO, PROPUESTO): the number a new purchase document of
-- type TIPO takes in series PREFIJO when its window proposed PROPUESTO (the series' next
-- number as the window read it before the save):
-- * a manual series (or an unknown one): PROPUESTO, as typed; one a stored document of the
--   type already has is refused naming that document (EX_COMPRAS_NUMERO_USADO; the unique
--   key still refuses one another writer has not committed yet);
-- * an automatic series: the series row is locked (BLOQUEE_SERIE); an empty number, or
--   one already stored in the series, gives way to the next free number from PREF_ACTUAL;
--   a free number stays.
CREATE OR ALTER PROCEDURE NUMERO_DOCUMENTO (TIPO INTEGER, PREFIJO VARCHAR(4), PROPUESTO VARCHAR(40))
RETURNS (NUMERO VARCHAR(40))
AS
  DECLARE VARIABLE ACTUAL VARCHAR(6);
  DECLARE VARIABLE GUARDADO SMALLINT = 1;
  DECLARE VARIABLE NOMBRE VARCHAR(60);
BEGIN
  NUMERO = PROPUESTO;
  EXECUTE PROCEDURE BLOQUEE_SERIE (TIPO, PREFIJO) RETURNING_VALUES :ACTUAL;
  IF (ACTUAL IS NULL) THEN
  BEGIN
    IF (COALESCE(PROPUESTO, '') <> '') THEN
    BEGIN
      EXECUTE PROCEDURE NUMERO_GUARDADO (TIPO, PREFIJO, PROPUESTO) RETURNING_VALUES :GUARDADO;
      IF (GUARDADO = 1) THEN
      BEGIN
        NOMBRE = (SELECT TRIM(TIDO_NOMLARGO) FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPO);
        EXCEPTION EX_COMPRAS_NUMERO_USADO USING (COALESCE(NOMBRE, 'El documento'), IIF(COALESCE(TRIM(PREFIJO), '') = '', '', TRIM(PREFIJO) || '-') || PROPUESTO);
      END
    END
    EXIT;
  END
  IF (COALESCE(PROPUESTO, '') <> '') THEN
    EXECUTE PROCEDURE NUMERO_GUARDADO (TIPO, PREFIJO, PROPUESTO) RETURNING_VALUES :GUARDADO;
  IF (GUARDADO = 0) THEN
    EXIT;
  NUMERO = ACTUAL;
  EXECUTE PROCEDURE NUMERO_GUARDADO (TIPO, PREFIJO, NUMERO) RETURNING_VALUES :GUARDADO;
  WHILE (GUARDADO = 1) DO
  BEGIN
    NUMERO = SIGUIENTE_NUMERO(TIPO, PREFIJO, NUMERO);
    EXECUTE PROCEDURE NUMERO_GUARDADO (TIPO, PREFIJO, NUMERO) RETURNING_VALUES :GUARDADO;
  END
END^

-- ==================================================================== row locks
-- VERSION_FILA_COMPRA (TIPO, LINEA, ID): RDB$RECORD_VERSION of a purchase document's
-- header (LINEA 0, ID the document's id; also a sample delivery's, type 48) or line (LINEA
-- 1, ID the line's row key); NULL when there is no such row. The retry loops below compare it before and after a
-- conflict.
CREATE OR ALTER PROCEDURE VERSION_FILA_COMPRA (TIPO INTEGER, LINEA SMALLINT, ID INTEGER)
RETURNS (VERSION BIGINT)
AS
BEGIN
  VERSION = NULL;
  IF (LINEA = 0) THEN
  BEGIN
    IF (TIPO = 21) THEN SELECT RDB$RECORD_VERSION FROM FACTURAS_COMPRA WHERE FACO_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 22) THEN SELECT RDB$RECORD_VERSION FROM REMISION_PROVEEDOR WHERE REPR_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 23) THEN SELECT RDB$RECORD_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 24) THEN SELECT RDB$RECORD_VERSION FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 25) THEN SELECT RDB$RECORD_VERSION FROM COTIZACION_PROVEEDOR WHERE COPR_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 48) THEN SELECT RDB$RECORD_VERSION FROM ENTREGA_MUESTRAS WHERE ENMU_ID = :ID INTO :VERSION;
  END
  ELSE
  BEGIN
    IF (TIPO = 21) THEN SELECT RDB$RECORD_VERSION FROM FACTURAS_COMPRAS_DETALLE WHERE FCDE_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 22) THEN SELECT RDB$RECORD_VERSION FROM REMISION_PROVEEDOR_DET WHERE RPVD_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 23) THEN SELECT RDB$RECORD_VERSION FROM ORDENES_COMPRA_DETALLE WHERE OCDE_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 24) THEN SELECT RDB$RECORD_VERSION FROM DEVOLUCIONES_COMPRAS_DET WHERE DVCD_ID = :ID INTO :VERSION;
    ELSE IF (TIPO = 25) THEN SELECT RDB$RECORD_VERSION FROM COTIZACIONES_PROVEEDOR_DET WHERE CPRD_ID = :ID INTO :VERSION;
  END
END^

-- SUME_CANTIDAD (TIPOORI, TIPODES, IDLIN, CANT): adds CANT base units (negative to take
-- them back) to what documents of type TIPODES took from the line IDLIN of a document of
-- type TIPOORI:
--
--   source            destination 21       22                 23              24
--   21 invoice line                        FCDE_REMISIONADO                   FCDE_DEVUELTO
--   22 delivery line  RPVD_FACTURADO                                          RPVD_DEVUELTO
--   23 order line     OCDE_FACTURADO       OCDE_REMISIONADO
--   25 quotation line CPRD_FACTURADO       CPRD_REMISIONADO   CPRD_ORDENADO
--
-- Other pairs, a missing line and a quantity 0 change nothing. Two transactions adding
-- to one line both succeed: the second waits for the first and adds to its result.
-- TOME_CANTIDAD does the addition and answers EXCESO: what the line has taken after it,
-- by every destination type together (a line's quantity is taken once, whoever takes
-- it), beyond its own base quantity (0 or less while it still has something pending; 0
-- when nothing changed). The update holds the line until the end of the transaction, so no
-- other save changes it meanwhile: a caller that must not take more than is pending
-- compares EXCESO and gives back or refuses (CRUCE_LINEA).
CREATE OR ALTER PROCEDURE TOME_CANTIDAD (TIPOORI INTEGER, TIPODES INTEGER, IDLIN INTEGER, CANT NUMERIC(18,8))
RETURNS (EXCESO NUMERIC(18,8))
AS
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE AUSENTE INTEGER = 0;
  DECLARE VARIABLE LISTO SMALLINT = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
BEGIN
  EXCESO = 0;
  IF (CANT IS NULL OR CANT = 0 OR IDLIN IS NULL) THEN
    EXIT;
  IF (NOT (TIPOORI = 21 AND TIPODES IN (22, 24) OR TIPOORI = 22 AND TIPODES IN (21, 24)
           OR TIPOORI = 23 AND TIPODES IN (21, 22) OR TIPOORI = 25 AND TIPODES IN (21, 22, 23))) THEN
    EXIT;
  WHILE (LISTO = 0) DO
  BEGIN
    EXECUTE PROCEDURE VERSION_FILA_COMPRA (TIPOORI, 1, IDLIN) RETURNING_VALUES :VERSION_VISTA;
    IF (VERSION_VISTA IS NULL) THEN
    BEGIN
      -- The line is gone (looked for three times: a row under update may hide a moment).
      AUSENTE = AUSENTE + 1;
      IF (AUSENTE >= 3) THEN
      BEGIN
        EXCESO = 0;
        EXIT;
      END
    END
    ELSE
    BEGIN
      IF (TIPOORI = 21 AND TIPODES = 22) THEN
        UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_REMISIONADO = COALESCE(FCDE_REMISIONADO, 0) + :CANT WHERE FCDE_ID = :IDLIN
          RETURNING COALESCE(FCDE_REMISIONADO, 0) + COALESCE(FCDE_DEVUELTO, 0) - CANT_BASE(FCDE_CANT, FCDE_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 21 AND TIPODES = 24) THEN
        UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_DEVUELTO = COALESCE(FCDE_DEVUELTO, 0) + :CANT WHERE FCDE_ID = :IDLIN
          RETURNING COALESCE(FCDE_REMISIONADO, 0) + COALESCE(FCDE_DEVUELTO, 0) - CANT_BASE(FCDE_CANT, FCDE_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 22 AND TIPODES = 21) THEN
        UPDATE REMISION_PROVEEDOR_DET SET RPVD_FACTURADO = COALESCE(RPVD_FACTURADO, 0) + :CANT WHERE RPVD_ID = :IDLIN
          RETURNING COALESCE(RPVD_FACTURADO, 0) + COALESCE(RPVD_DEVUELTO, 0) - CANT_BASE(RPVD_CANT, RPVD_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 22 AND TIPODES = 24) THEN
        UPDATE REMISION_PROVEEDOR_DET SET RPVD_DEVUELTO = COALESCE(RPVD_DEVUELTO, 0) + :CANT WHERE RPVD_ID = :IDLIN
          RETURNING COALESCE(RPVD_FACTURADO, 0) + COALESCE(RPVD_DEVUELTO, 0) - CANT_BASE(RPVD_CANT, RPVD_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 23 AND TIPODES = 21) THEN
        UPDATE ORDENES_COMPRA_DETALLE SET OCDE_FACTURADO = COALESCE(OCDE_FACTURADO, 0) + :CANT WHERE OCDE_ID = :IDLIN
          RETURNING COALESCE(OCDE_FACTURADO, 0) + COALESCE(OCDE_REMISIONADO, 0) - CANT_BASE(OCDE_CANT, OCDE_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 23 AND TIPODES = 22) THEN
        UPDATE ORDENES_COMPRA_DETALLE SET OCDE_REMISIONADO = COALESCE(OCDE_REMISIONADO, 0) + :CANT WHERE OCDE_ID = :IDLIN
          RETURNING COALESCE(OCDE_FACTURADO, 0) + COALESCE(OCDE_REMISIONADO, 0) - CANT_BASE(OCDE_CANT, OCDE_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 25 AND TIPODES = 21) THEN
        UPDATE COTIZACIONES_PROVEEDOR_DET SET CPRD_FACTURADO = COALESCE(CPRD_FACTURADO, 0) + :CANT WHERE CPRD_ID = :IDLIN
          RETURNING COALESCE(CPRD_FACTURADO, 0) + COALESCE(CPRD_REMISIONADO, 0) + COALESCE(CPRD_ORDENADO, 0) - CANT_BASE(CPRD_CANT, CPRD_FACTOR) INTO :EXCESO;
      ELSE IF (TIPOORI = 25 AND TIPODES = 22) THEN
        UPDATE COTIZACIONES_PROVEEDOR_DET SET CPRD_REMISIONADO = COALESCE(CPRD_REMISIONADO, 0) + :CANT WHERE CPRD_ID = :IDLIN
          RETURNING COALESCE(CPRD_FACTURADO, 0) + COALESCE(CPRD_REMISIONADO, 0) + COALESCE(CPRD_ORDENADO, 0) - CANT_BASE(CPRD_CANT, CPRD_FACTOR) INTO :EXCESO;
      ELSE
        UPDATE COTIZACIONES_PROVEEDOR_DET SET CPRD_ORDENADO = COALESCE(CPRD_ORDENADO, 0) + :CANT WHERE CPRD_ID = :IDLIN
          RETURNING COALESCE(CPRD_FACTURADO, 0) + COALESCE(CPRD_REMISIONADO, 0) + COALESCE(CPRD_ORDENADO, 0) - CANT_BASE(CPRD_CANT, CPRD_FACTOR) INTO :EXCESO;
      IF (ROW_COUNT > 0) THEN
        LISTO = 1;
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE LOCK_CONFLICT DO
      BEGIN
        EXECUTE PROCEDURE VERSION_FILA_COMPRA (TIPOORI, 1, IDLIN) RETURNING_VALUES :VERSION_AHORA;
        IF (VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA) THEN
          EXCEPTION;
      END
      WHEN GDSCODE NO_CUR_REC DO
        INTENTOS = INTENTOS;
    END
    IF (LISTO = 0) THEN
    BEGIN
      INTENTOS = INTENTOS + 1;
      IF (INTENTOS >= 100) THEN
        EXCEPTION EX_COMPRAS_REINTENTOS USING ('la línea', IDLIN);
    END
  END
END^

CREATE OR ALTER PROCEDURE SUME_CANTIDAD (TIPOORI INTEGER, TIPODES INTEGER, IDLIN INTEGER, CANT NUMERIC(18,8))
AS
  DECLARE VARIABLE EXCESO NUMERIC(18,8);
BEGIN
  EXECUTE PROCEDURE TOME_CANTIDAD (TIPOORI, TIPODES, IDLIN, CANT) RETURNING_VALUES :EXCESO;
END^

-- DOCUMENTO_COMPRA (TIPO, ID): the header of a purchase document (21 to 25): prefix,
-- number, date, supplier, annulled flag and run (0 for quotations and when none). No row
-- for an unknown document or type.
CREATE OR ALTER PROCEDURE DOCUMENTO_COMPRA (TIPO INTEGER, ID INTEGER)
RETURNS (
  PREFIJO    VARCHAR(4),
  NUMERO     VARCHAR(6),
  FECHA      DATE,
  NIT        VARCHAR(20),
  ANULADO    CHAR(1),
  CONSOLIDA  INTEGER)
AS
BEGIN
  IF (TIPO = 21) THEN
    FOR SELECT PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_ANULADO, FACO_CONSOLIDA
          FROM FACTURAS_COMPRA WHERE FACO_ID = :ID
         INTO :PREFIJO, :NUMERO, :FECHA, :NIT, :ANULADO, :CONSOLIDA DO SUSPEND;
  ELSE IF (TIPO = 22) THEN
    FOR SELECT PREF_PRE, REPR_NUMERO, REPR_FECHA, TERC_NIT, REPR_ANULADO, REPR_CONSOLIDA
          FROM REMISION_PROVEEDOR WHERE REPR_ID = :ID
         INTO :PREFIJO, :NUMERO, :FECHA, :NIT, :ANULADO, :CONSOLIDA DO SUSPEND;
  ELSE IF (TIPO = 23) THEN
    FOR SELECT PREF_PRE, ORDC_NUMERO, ORDC_FECHA, TERC_NIT, ORDC_ANULADO, ORDC_CONSOLIDA
          FROM ORDENES_COMPRA WHERE ORDC_ID = :ID
         INTO :PREFIJO, :NUMERO, :FECHA, :NIT, :ANULADO, :CONSOLIDA DO SUSPEND;
  ELSE IF (TIPO = 24) THEN
    FOR SELECT PREF_PRE, DVCO_NUMERO, DVCO_FECHA, TERC_NIT, DVCO_ANULADO, DVCO_CONSOLIDA
          FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = :ID
         INTO :PREFIJO, :NUMERO, :FECHA, :NIT, :ANULADO, :CONSOLIDA DO SUSPEND;
  ELSE IF (TIPO = 25) THEN
    FOR SELECT PREF_PRE, COPR_NUMERO, COPR_FECHA, TERC_NIT, COPR_ANULADO, 0
          FROM COTIZACION_PROVEEDOR WHERE COPR_ID = :ID
         INTO :PREFIJO, :NUMERO, :FECHA, :NIT, :ANULADO, :CONSOLIDA DO SUSPEND;
END^

-- NOMBRE_DOCUMENTO (TIPO): how a refusal names a document of type TIPO ("La remisión").
CREATE OR ALTER FUNCTION NOMBRE_DOCUMENTO (TIPO INTEGER)
RETURNS VARCHAR(30)
AS
BEGIN
  RETURN DECODE(TIPO, 21, 'La factura', 22, 'La remisión', 23, 'La orden', 24, 'La devolución',
                25, 'La cotización', 48, 'La entrega de muestras', 'El documento');
END^

-- BLOQUEE_DOCUMENTO (TIPO, ID): locks the header of a document (a purchase document 21 to
-- 25, or a sample delivery 48; a route sheet 37 through BLOQUEE_RUTERO) until the end of
-- the transaction, waiting for another transaction that holds it; EXISTE 1 when the
-- document exists, 0 when not (nothing locked) or of another type. A header this transaction holds already (its newest version
-- is this transaction's) is not written again.
-- Who takes it, always before anything else the work writes, so that two users meeting on
-- one document go one after the other and the second sees what the first committed:
-- * a save that takes from other documents, on each source: the header of an invoice,
--   delivery or order on every source of its run as it is saved (BLOQUEE_FUENTES), a
--   return on its invoice and delivery (FUENTE_VIVA), each crossing on its source again
--   (FUENTE_VIVA, CRUCE_LINEA);
-- * an annulment or deletion, on its document, before its use test (anulacion.cpp);
-- * recomputations that read and rewrite a whole document's figures (the returned
--   quantities, RECALCULE_DEVUELTO, REVISE_DEVOLUCION) and the application of a return
--   against its invoice in payables (aplicacion_devolucion.cpp).
-- The UPDATE that locks is made with the transaction's context variable
-- ACTUALIZACION_INTERNA set, so that it leaves no audit row. A lock that cannot be had
-- (a true deadlock: the holder waits for this transaction) is refused naming the document
-- (EX_DOCUMENTO_OCUPADO: "La remisión 0000000001 está siendo modificada por otro
-- usuario. Vuelva a intentarlo."): this transaction is to be rolled back and tried again.
CREATE OR ALTER PROCEDURE BLOQUEE_DOCUMENTO (TIPO INTEGER, ID INTEGER)
RETURNS (EXISTE SMALLINT)
AS
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE AUSENTE INTEGER = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
  DECLARE VARIABLE NADA INTEGER;
  DECLARE VARIABLE CODIGO VARCHAR(20);
  DECLARE VARIABLE ANULADO CHAR(1);
  DECLARE VARIABLE CERRADO CHAR(1);
BEGIN
  EXISTE = 0;
  IF (TIPO = 37 AND ID IS NOT NULL) THEN
  BEGIN
    EXECUTE PROCEDURE BLOQUEE_RUTERO (ID, NULL) RETURNING_VALUES :ANULADO, :CERRADO;
    EXISTE = IIF(ANULADO IS NULL, 0, 1);
    EXIT;
  END
  IF (ID IS NULL OR TIPO IS NULL OR TIPO NOT IN (21, 22, 23, 24, 25, 48)) THEN
    EXIT;
  WHILE (EXISTE = 0) DO
  BEGIN
    EXECUTE PROCEDURE VERSION_FILA_COMPRA (TIPO, 0, ID) RETURNING_VALUES :VERSION_VISTA;
    IF (VERSION_VISTA IS NULL) THEN
    BEGIN
      AUSENTE = AUSENTE + 1;
      IF (AUSENTE >= 3) THEN
        EXIT;
    END
    ELSE IF (VERSION_VISTA = CURRENT_TRANSACTION) THEN
      EXISTE = 1;
    ELSE
    BEGIN
      NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', 'S');
      IF (TIPO = 21) THEN
        UPDATE FACTURAS_COMPRA SET FACO_DEVUELTO = FACO_DEVUELTO WHERE FACO_ID = :ID;
      ELSE IF (TIPO = 22) THEN
        UPDATE REMISION_PROVEEDOR SET REPR_APROBADO = REPR_APROBADO WHERE REPR_ID = :ID;
      ELSE IF (TIPO = 23) THEN
        UPDATE ORDENES_COMPRA SET ORDC_ANULADO = ORDC_ANULADO WHERE ORDC_ID = :ID;
      ELSE IF (TIPO = 24) THEN
        UPDATE DEVOLUCIONES_COMPRAS SET DVCO_ANULADO = DVCO_ANULADO WHERE DVCO_ID = :ID;
      ELSE IF (TIPO = 25) THEN
        UPDATE COTIZACION_PROVEEDOR SET COPR_ANULADO = COPR_ANULADO WHERE COPR_ID = :ID;
      ELSE
        UPDATE ENTREGA_MUESTRAS SET ENMU_ANULADO = ENMU_ANULADO WHERE ENMU_ID = :ID;
      IF (ROW_COUNT > 0) THEN
        EXISTE = 1;
      NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', NULL);
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE LOCK_CONFLICT DO
      BEGIN
        NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', NULL);
        EXECUTE PROCEDURE VERSION_FILA_COMPRA (TIPO, 0, ID) RETURNING_VALUES :VERSION_AHORA;
        IF (VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA) THEN
        BEGIN
          CODIGO = NULL;
          IF (TIPO = 48) THEN
            SELECT PREF_PRE || ENMU_NUMERO FROM ENTREGA_MUESTRAS WHERE ENMU_ID = :ID INTO :CODIGO;
          ELSE
            SELECT FIRST 1 PREFIJO || NUMERO FROM DOCUMENTO_COMPRA (:TIPO, :ID) INTO :CODIGO;
          EXCEPTION EX_DOCUMENTO_OCUPADO USING (NOMBRE_DOCUMENTO(TIPO), COALESCE(CODIGO, ID));
        END
      END
      WHEN GDSCODE NO_CUR_REC DO
        NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', NULL);
      WHEN ANY DO
      BEGIN
        NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', NULL);
        EXCEPTION;
      END
    END
    IF (EXISTE = 0) THEN
    BEGIN
      INTENTOS = INTENTOS + 1;
      IF (INTENTOS >= 100) THEN
        EXCEPTION EX_COMPRAS_REINTENTOS USING ('el documento', ID);
    END
  END
END^

-- ==================================================================== audit
-- AUDITE_COMPRA (TIPO, OPERACION, ID_ANTES, ID_AHORA, ANULADO_ANTES, ANULADO_AHORA,
-- CODIGO): the audit row of a change of a purchase document's header, written by the
-- header's AFTER trigger with OPERACION "I" (insert), "U" (update) or "D" (delete):
-- * "I" when a document with an id above 0 is inserted, or when the id of an unsaved
--   document goes from 0 to its number (that is when it is saved);
-- * "A" when an update turns the annulled flag from "N" to "S";
-- * "U" for any other update of a saved document; "D" when a saved document is deleted.
-- An unsaved document (id 0) leaves no row; nor do the database's own updates of a
-- document's maintained figures (made with the transaction's context variable
-- ACTUALIZACION_INTERNA set). AUDI_IDDOC is the id, AUDI_COD the prefix and number.
CREATE OR ALTER PROCEDURE AUDITE_COMPRA (
  TIPO           INTEGER,
  OPERACION      CHAR(1),
  ID_ANTES       INTEGER,
  ID_AHORA       INTEGER,
  ANULADO_ANTES  CHAR(1),
  ANULADO_AHORA  CHAR(1),
  CODIGO         VARCHAR(40))
AS
  DECLARE VARIABLE OPER CHAR(1) = NULL;
  DECLARE VARIABLE IDDOC INTEGER;
BEGIN
  IDDOC = ID_AHORA;
  IF (OPERACION = 'I') THEN
  BEGIN
    IF (ID_AHORA > 0) THEN OPER = 'I';
  END
  ELSE IF (OPERACION = 'D') THEN
  BEGIN
    IDDOC = ID_ANTES;
    IF (ID_ANTES > 0) THEN OPER = 'D';
  END
  ELSE IF (ID_AHORA > 0 AND RDB$GET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA') IS NULL) THEN
  BEGIN
    IF (COALESCE(ID_ANTES, 0) <= 0) THEN
      OPER = 'I';
    ELSE IF (COALESCE(ANULADO_ANTES, 'N') <> 'S' AND ANULADO_AHORA = 'S') THEN
      OPER = 'A';
    ELSE
      OPER = 'U';
  END
  IF (OPER IS NOT NULL) THEN
    INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (:TIPO, :IDDOC, :OPER, :CODIGO);
END^

SET TERM ; ^
