-- Ledger rows of today pay only for what they run.
--
-- Every call of a procedure, and every firing of a trigger, pays for each call site and
-- statement its body holds, run or not (measured with callgrind: about 16,000
-- instructions a call site). A new ledger row dated after every row of its article (a
-- document of today, nearly every row) only takes the article's turn and adds to its
-- day, yet it fired a trigger with three call sites and called SALDOS_MOVIMIENTO, which
-- also held the three calls of the walk other rows need.
--
-- Now an insert fires its own trigger (MOVIMIENTO_ARTICULO_AI_SALDOS), which calls
-- SALDOS_LLEGADA: the turn and the append step of SALDOS_MOVIMIENTO, and for any other
-- arriving row the walk, moved unchanged into SALDOS_MOVIMIENTO_CAMBIO. Changes and
-- deletes fire MOVIMIENTO_ARTICULO_AUD_SALDOS (the former trigger's body for them);
-- SALDOS_MOVIMIENTO keeps its arguments and results. Replaced: SALDOS_MOVIMIENTO
-- (597_saldos_resumen.sql, whole body) and the trigger MOVIMIENTO_ARTICULO_AIUD_SALDOS
-- (102_inventario_base.sql), dropped for the two above.

SET TERM ^ ;

-- SALDOS_MOVIMIENTO_CAMBIO: SALDOS_MOVIMIENTO's arguments (without CONS) for any row but
-- an append, once the article's turn is taken; ULTIMA the article's latest day before the
-- row. Adds its difference to the warehouse's day rows and walks the article's day rows
-- again from the earliest day it touches.
CREATE OR ALTER PROCEDURE SALDOS_MOVIMIENTO_CAMBIO (
  ARTICULO   VARCHAR(15),
  BOD_ANT    VARCHAR(2),
  FECHA_ANT  DATE,
  CANT_ANT   NUMERIC(15,4),
  COSTO_ANT  NUMERIC(15,4),
  TIPO_ANT   INTEGER,
  BOD        VARCHAR(2),
  FECHA      DATE,
  CANT       NUMERIC(15,4),
  COSTO      NUMERIC(15,4),
  TIPO       INTEGER,
  ULTIMA     DATE)
AS
  DECLARE VARIABLE DESDE DATE;
BEGIN
  IF (FECHA_ANT IS NOT NULL) THEN
    EXECUTE PROCEDURE SALDO_BODEGA_SUME (:ARTICULO, :BOD_ANT, :FECHA_ANT, -1, -MAXVALUE(:CANT_ANT, 0),
                                        -MAXVALUE(-:CANT_ANT, 0), -IIF(:TIPO_ANT IN (21, 22), :CANT_ANT, 0),
                                        IIF(:FECHA_ANT < :ULTIMA, 1, 0));
  IF (FECHA IS NOT NULL) THEN
    EXECUTE PROCEDURE SALDO_BODEGA_SUME (:ARTICULO, :BOD, :FECHA, 1, MAXVALUE(:CANT, 0), MAXVALUE(-:CANT, 0),
                                        IIF(:TIPO IN (21, 22), :CANT, 0), IIF(:FECHA < :ULTIMA, 1, 0));
  -- the article's figures do not depend on the warehouse or the document type
  IF (FECHA_ANT IS NOT NULL AND FECHA IS NOT NULL AND FECHA_ANT = FECHA AND CANT_ANT = CANT
      AND COSTO_ANT IS NOT DISTINCT FROM COSTO) THEN
    EXIT;
  DESDE = MINVALUE(COALESCE(FECHA_ANT, FECHA), COALESCE(FECHA, FECHA_ANT));
  EXECUTE PROCEDURE SALDO_ARTICULO_REHAGA (:ARTICULO, :DESDE);
END^

-- SALDOS_LLEGADA: one article's balances after a ledger row of it arrived (the arrival
-- arguments of SALDOS_MOVIMIENTO).
--
-- The article's summary row is written first (its latest day and last row applied).
-- Under read committed with WAIT a second writer waits for the first; when the first
-- commits, the engine (Firebird 3) reports an update conflict instead of re-reading:
-- caught here and retried against the committed row. A true deadlock (the row's committed
-- version is the one read at the previous conflict) is passed on at its second turn. A
-- missing summary row is made (SALDO_RESUMEN_FALTANTE) and then written as any other;
-- two writers making it both meet a duplicate key, also retried.
--
-- A row arriving after the last row applied (by date, then MVAR_CONS) adds to its day: a
-- new day of the article writes its day rows by INSERT ... SELECT from the previous day
-- (article and warehouse). Any other row walks the day rows (SALDOS_MOVIMIENTO_CAMBIO,
-- reached through EXECUTE STATEMENT so that the common row does not pay for the walk's
-- calls).
CREATE OR ALTER PROCEDURE SALDOS_LLEGADA (
  ARTICULO   VARCHAR(15),
  BOD        VARCHAR(2),
  FECHA      DATE,
  CONS       INTEGER,
  CANT       NUMERIC(15,4),
  COSTO      NUMERIC(15,4),
  TIPO       INTEGER)
AS
  DECLARE VARIABLE ULTIMA DATE;
  DECLARE VARIABLE ULTCONS INTEGER;
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE LISTO SMALLINT = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
  DECLARE VARIABLE HECHO SMALLINT;
BEGIN
  -- the article's turn: a row after the last row applied becomes the latest
  WHILE (LISTO = 0) DO
  BEGIN
    BEGIN
      ULTIMA = NULL;
      ULTCONS = NULL;
      UPDATE ARTICULO_RESUMEN
         SET ARRE_SALDIA = IIF(ARRE_SALDIA IS NULL OR :FECHA > ARRE_SALDIA
                               OR (:FECHA = ARRE_SALDIA AND :CONS > ARRE_SALCONS), :FECHA, ARRE_SALDIA),
             ARRE_SALCONS = IIF(ARRE_SALDIA IS NULL OR :FECHA > ARRE_SALDIA
                                OR (:FECHA = ARRE_SALDIA AND :CONS > ARRE_SALCONS), :CONS, ARRE_SALCONS)
       WHERE ARTI_COD = :ARTICULO
      RETURNING OLD.ARRE_SALDIA, OLD.ARRE_SALCONS INTO :ULTIMA, :ULTCONS;
      IF (ROW_COUNT > 0) THEN
        LISTO = 1;
      ELSE
      BEGIN
        -- no summary row: made, then written by the next turn (no article: nothing to hold)
        EXECUTE STATEMENT ('EXECUTE PROCEDURE SALDO_RESUMEN_FALTANTE (?, ?, ?)') (:ARTICULO, NULL, :CANT)
          INTO :HECHO;
        LISTO = 1 - HECHO;
      END
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE UNIQUE_KEY_VIOLATION DO
      BEGIN
        -- a true deadlock meets the row's committed version unchanged since the last turn
        INTENTOS = INTENTOS + 1;
        VERSION_AHORA = NULL;
        SELECT RDB$RECORD_VERSION FROM ARTICULO_RESUMEN WHERE ARTI_COD = :ARTICULO INTO :VERSION_AHORA;
        IF ((VERSION_VISTA IS NOT NULL AND VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA) OR INTENTOS >= 100) THEN
          EXCEPTION;
        VERSION_VISTA = VERSION_AHORA;
      END
    END
  END

  IF (ULTIMA IS NULL OR FECHA > ULTIMA OR (FECHA = ULTIMA AND CONS > ULTCONS)) THEN
  BEGIN
    -- after every row applied: its day takes it in one step
    IF (FECHA = ULTIMA) THEN
      UPDATE SALDO_ARTICULO_DIA
         SET SADI_PROMEDIO = IIF(:CANT > 0 AND :COSTO <> 0, PROMEDIO_MOVIL(SADI_SALDO, SADI_PROMEDIO, :CANT, :COSTO),
                                 SADI_PROMEDIO),
             SADI_ULTCOSTO = IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, SADI_ULTCOSTO),
             SADI_SALDO = SADI_SALDO + :CANT,
             SADI_ULTCONS = :CONS
       WHERE ARTI_COD = :ARTICULO AND SADI_FECHA = :FECHA;
    ELSE
    BEGIN
      -- a new day of the article, carried from its latest day in the same statement
      IF (ULTIMA IS NOT NULL) THEN
        INSERT INTO SALDO_ARTICULO_DIA (ARTI_COD, SADI_FECHA, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO, SADI_ULTCONS)
        SELECT :ARTICULO, :FECHA, SADI_SALDO + :CANT,
               IIF(:CANT > 0 AND :COSTO <> 0, PROMEDIO_MOVIL(SADI_SALDO, SADI_PROMEDIO, :CANT, :COSTO), SADI_PROMEDIO),
               IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, SADI_ULTCOSTO), :CONS
          FROM SALDO_ARTICULO_DIA
         WHERE ARTI_COD = :ARTICULO AND SADI_FECHA = :ULTIMA;
      IF (ULTIMA IS NULL OR ROW_COUNT = 0) THEN
        INSERT INTO SALDO_ARTICULO_DIA (ARTI_COD, SADI_FECHA, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO, SADI_ULTCONS)
        VALUES (:ARTICULO, :FECHA, :CANT, IIF(:CANT > 0 AND :COSTO <> 0, PROMEDIO_MOVIL(0, 0, :CANT, :COSTO), 0),
                IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, NULL), :CONS);
    END
    -- the article's latest day: the warehouse's day row takes the row (SALDO_BODEGA_SUME's
    -- POSTERIORES 0 in one step; its last purchase is its own when its purchases are above
    -- 0, else the previous day's)
    HECHO = 0;
    IF (FECHA = ULTIMA) THEN
    BEGIN
      UPDATE SALDO_BODEGA_DIA
         SET SBDI_FILAS = SBDI_FILAS + 1, SBDI_ENTRADAS = SBDI_ENTRADAS + MAXVALUE(:CANT, 0),
             SBDI_SALIDAS = SBDI_SALIDAS + MAXVALUE(-:CANT, 0),
             SBDI_COMPRAS = SBDI_COMPRAS + IIF(:TIPO IN (21, 22), :CANT, 0),
             SBDI_SALDO = SBDI_SALDO + :CANT, SBDI_SALACUM = SBDI_SALACUM + MAXVALUE(-:CANT, 0),
             SBDI_ULTCOMPRA = IIF(:TIPO NOT IN (21, 22) OR :CANT = 0, SBDI_ULTCOMPRA,
                                  IIF(SBDI_COMPRAS + :CANT > 0, :FECHA,
                                      (SELECT FIRST 1 P.SBDI_ULTCOMPRA FROM SALDO_BODEGA_DIA P
                                        WHERE P.ARTI_COD = :ARTICULO AND P.BODE_COD = :BOD AND P.SBDI_FECHA < :FECHA
                                        ORDER BY P.ARTI_COD DESC, P.BODE_COD DESC, P.SBDI_FECHA DESC))),
             SBDI_CANTCOMPRA = IIF(:TIPO NOT IN (21, 22) OR :CANT = 0, SBDI_CANTCOMPRA,
                                   IIF(SBDI_COMPRAS + :CANT > 0, SBDI_COMPRAS + :CANT,
                                       (SELECT FIRST 1 P.SBDI_CANTCOMPRA FROM SALDO_BODEGA_DIA P
                                         WHERE P.ARTI_COD = :ARTICULO AND P.BODE_COD = :BOD AND P.SBDI_FECHA < :FECHA
                                         ORDER BY P.ARTI_COD DESC, P.BODE_COD DESC, P.SBDI_FECHA DESC)))
       WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BOD AND SBDI_FECHA = :FECHA;
      HECHO = ROW_COUNT;
    END
    -- otherwise the warehouse's day row is new (no later day exists), carried from its
    -- latest day in the same statement (SALDO_BODEGA_SUME's POSTERIORES -1 in one step)
    IF (HECHO = 0) THEN
    BEGIN
      INSERT INTO SALDO_BODEGA_DIA (ARTI_COD, BODE_COD, SBDI_FECHA, SBDI_FILAS, SBDI_ENTRADAS, SBDI_SALIDAS,
                                    SBDI_COMPRAS, SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA)
      SELECT FIRST 1 :ARTICULO, :BOD, :FECHA, 1, MAXVALUE(:CANT, 0), MAXVALUE(-:CANT, 0), IIF(:TIPO IN (21, 22), :CANT, 0),
             SBDI_SALDO + :CANT, SBDI_SALACUM + MAXVALUE(-:CANT, 0),
             IIF(:TIPO IN (21, 22) AND :CANT > 0, :FECHA, SBDI_ULTCOMPRA),
             IIF(:TIPO IN (21, 22) AND :CANT > 0, :CANT, SBDI_CANTCOMPRA)
        FROM SALDO_BODEGA_DIA
       WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BOD AND SBDI_FECHA < :FECHA
       ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO SALDO_BODEGA_DIA (ARTI_COD, BODE_COD, SBDI_FECHA, SBDI_FILAS, SBDI_ENTRADAS, SBDI_SALIDAS,
                                      SBDI_COMPRAS, SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA)
        VALUES (:ARTICULO, :BOD, :FECHA, 1, MAXVALUE(:CANT, 0), MAXVALUE(-:CANT, 0), IIF(:TIPO IN (21, 22), :CANT, 0),
                :CANT, MAXVALUE(-:CANT, 0), IIF(:TIPO IN (21, 22) AND :CANT > 0, :FECHA, NULL),
                IIF(:TIPO IN (21, 22) AND :CANT > 0, :CANT, NULL));
    END
    EXIT;
  END

  EXECUTE STATEMENT ('EXECUTE PROCEDURE SALDOS_MOVIMIENTO_CAMBIO (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)')
    (:ARTICULO, NULL, NULL, NULL, NULL, NULL, :BOD, :FECHA, :CANT, :COSTO, :TIPO, :ULTIMA);
END^

-- SALDOS_MOVIMIENTO: one article's balances after a ledger row of it left (the _ANT
-- arguments; FECHA_ANT NULL: none) and/or arrived (FECHA NULL: none).
--
-- A row that only arrives is SALDOS_LLEGADA's. Otherwise the article's summary row is
-- written first, unchanged (see SALDOS_LLEGADA for the turn, the retry on an update
-- conflict and a missing summary row); then SALDOS_MOVIMIENTO_CAMBIO adds the difference
-- to the warehouse's day rows and walks the article's day rows.
CREATE OR ALTER PROCEDURE SALDOS_MOVIMIENTO (
  ARTICULO   VARCHAR(15),
  BOD_ANT    VARCHAR(2),
  FECHA_ANT  DATE,
  CANT_ANT   NUMERIC(15,4),
  COSTO_ANT  NUMERIC(15,4),
  TIPO_ANT   INTEGER,
  BOD        VARCHAR(2),
  FECHA      DATE,
  CONS       INTEGER,
  CANT       NUMERIC(15,4),
  COSTO      NUMERIC(15,4),
  TIPO       INTEGER)
AS
  DECLARE VARIABLE ULTIMA DATE;
  DECLARE VARIABLE ULTCONS INTEGER;
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE LISTO SMALLINT = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
  DECLARE VARIABLE HECHO SMALLINT;
BEGIN
  IF (FECHA_ANT IS NULL) THEN
  BEGIN
    EXECUTE PROCEDURE SALDOS_LLEGADA (:ARTICULO, :BOD, :FECHA, :CONS, :CANT, :COSTO, :TIPO);
    EXIT;
  END
  -- the article's turn (the row is written unchanged)
  WHILE (LISTO = 0) DO
  BEGIN
    BEGIN
      ULTIMA = NULL;
      ULTCONS = NULL;
      UPDATE ARTICULO_RESUMEN
         SET ARRE_SALDIA = ARRE_SALDIA
       WHERE ARTI_COD = :ARTICULO
      RETURNING OLD.ARRE_SALDIA, OLD.ARRE_SALCONS INTO :ULTIMA, :ULTCONS;
      IF (ROW_COUNT > 0) THEN
        LISTO = 1;
      ELSE
      BEGIN
        -- no summary row: made, then written by the next turn (no article: nothing to hold)
        EXECUTE STATEMENT ('EXECUTE PROCEDURE SALDO_RESUMEN_FALTANTE (?, ?, ?)') (:ARTICULO, :CANT_ANT, :CANT)
          INTO :HECHO;
        LISTO = 1 - HECHO;
      END
      WHEN GDSCODE DEADLOCK, GDSCODE UPDATE_CONFLICT, GDSCODE UNIQUE_KEY_VIOLATION DO
      BEGIN
        -- a true deadlock meets the row's committed version unchanged since the last turn
        INTENTOS = INTENTOS + 1;
        VERSION_AHORA = NULL;
        SELECT RDB$RECORD_VERSION FROM ARTICULO_RESUMEN WHERE ARTI_COD = :ARTICULO INTO :VERSION_AHORA;
        IF ((VERSION_VISTA IS NOT NULL AND VERSION_AHORA IS NOT DISTINCT FROM VERSION_VISTA) OR INTENTOS >= 100) THEN
          EXCEPTION;
        VERSION_VISTA = VERSION_AHORA;
      END
    END
  END

  EXECUTE PROCEDURE SALDOS_MOVIMIENTO_CAMBIO (:ARTICULO, :BOD_ANT, :FECHA_ANT, :CANT_ANT, :COSTO_ANT, :TIPO_ANT,
                                           :BOD, :FECHA, :CANT, :COSTO, :TIPO, :ULTIMA);
END^

SET TERM ; ^
COMMIT;

DROP TRIGGER MOVIMIENTO_ARTICULO_AIUD_SALDOS;
COMMIT;

SET TERM ^ ;

-- The balances of the article a new ledger row names.
CREATE TRIGGER MOVIMIENTO_ARTICULO_AI_SALDOS FOR MOVIMIENTO_ARTICULO
ACTIVE AFTER INSERT POSITION 5
AS
BEGIN
  EXECUTE PROCEDURE SALDOS_LLEGADA (NEW.ARTI_COD, NEW.BODE_COD, NEW.MVAR_FECHA, NEW.MVAR_CONS, NEW.MVAR_CANT,
                                   NEW.MVAR_COSTO, NEW.MVAR_TIPODOC);
END^

-- The balances of the article(s) a changed or deleted ledger row names. A row that only
-- follows its article's or its warehouse's new code changes nothing (the balance rows
-- follow through ARTICULO_AUD_SALDOS and BODEGA_AU_SALDOS); a change that touches no
-- figure of the balances is not walked.
CREATE TRIGGER MOVIMIENTO_ARTICULO_AUD_SALDOS FOR MOVIMIENTO_ARTICULO
ACTIVE AFTER UPDATE OR DELETE POSITION 5
AS
BEGIN
  IF (UPDATING) THEN
  BEGIN
    IF (NEW.ARTI_COD IS DISTINCT FROM OLD.ARTI_COD
        AND NOT EXISTS (SELECT 1 FROM ARTICULO WHERE ARTI_COD = OLD.ARTI_COD)) THEN
      EXIT;
    IF (NEW.BODE_COD IS DISTINCT FROM OLD.BODE_COD
        AND NOT EXISTS (SELECT 1 FROM BODEGA WHERE BODE_COD = OLD.BODE_COD)) THEN
      EXIT;
    IF (NEW.ARTI_COD = OLD.ARTI_COD AND NEW.BODE_COD = OLD.BODE_COD AND NEW.MVAR_FECHA = OLD.MVAR_FECHA
        AND NEW.MVAR_CONS = OLD.MVAR_CONS AND NEW.MVAR_CANT = OLD.MVAR_CANT
        AND NEW.MVAR_COSTO IS NOT DISTINCT FROM OLD.MVAR_COSTO
        AND IIF(NEW.MVAR_TIPODOC IN (21, 22), 1, 0) = IIF(OLD.MVAR_TIPODOC IN (21, 22), 1, 0)) THEN
      EXIT;
  END
  IF (DELETING OR NEW.ARTI_COD <> OLD.ARTI_COD) THEN
    EXECUTE PROCEDURE SALDOS_MOVIMIENTO (OLD.ARTI_COD, OLD.BODE_COD, OLD.MVAR_FECHA, OLD.MVAR_CANT, OLD.MVAR_COSTO,
                                        OLD.MVAR_TIPODOC, NULL, NULL, NULL, NULL, NULL, NULL);
  IF (UPDATING AND NEW.ARTI_COD <> OLD.ARTI_COD) THEN
    EXECUTE PROCEDURE SALDOS_LLEGADA (NEW.ARTI_COD, NEW.BODE_COD, NEW.MVAR_FECHA, NEW.MVAR_CONS, NEW.MVAR_CANT,
                                     NEW.MVAR_COSTO, NEW.MVAR_TIPODOC);
  ELSE IF (UPDATING) THEN
    EXECUTE PROCEDURE SALDOS_MOVIMIENTO (NEW.ARTI_COD, OLD.BODE_COD, OLD.MVAR_FECHA, OLD.MVAR_CANT, OLD.MVAR_COSTO,
                                        OLD.MVAR_TIPODOC, NEW.BODE_COD, NEW.MVAR_FECHA, NEW.MVAR_CONS, NEW.MVAR_CANT,
                                        NEW.MVAR_COSTO, NEW.MVAR_TIPODOC);
END^

SET TERM ; ^
COMMIT;
