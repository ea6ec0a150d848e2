-- Company database, master data: the stock balances of the article ledger
-- (MOVIMIENTO_ARTICULO), kept by its triggers in the writer's transaction.
--
-- A ledger row first takes its article's turn on the article's summary row
-- (ARTICULO_RESUMEN), so two writers of one article take turns. That row holds the latest
-- day and the last ledger row applied (ARRE_SALDIA, ARRE_SALCONS) and the latest day's
-- closing stock, average and last cost (ARRE_SALEXIST, ARRE_SALPROM, ARRE_SALUCOSTO; 0, 0
-- and NULL when the article has no day row). An insert fires
-- MOVIMIENTO_ARTICULO_AI_SALDOS, which calls SALDOS_LLEGADA: a row dated after every row
-- applied of its article (nearly every row of a document of today) is appended, the
-- turn's own update moving the stock and latest date and handing back the figures, from
-- which the day rows (SALDO_ARTICULO_DIA, SALDO_BODEGA_DIA) are written without being read
-- first; any other arrival walks the days in SALDOS_MOVIMIENTO_CAMBIO. Changes and deletes
-- fire MOVIMIENTO_ARTICULO_AUD_SALDOS. SALDOS_MOVIMIENTO keeps the arguments and results
-- its callers use; SALDO_ARTICULO_REHAGA and RECONSTRUYA_SALDOS walk an article's days
-- again, leaving the summary row's figures those of its last day. Every call site and
-- statement a body holds costs on each call, run or not (about 16,000 instructions a call
-- site, measured with callgrind), so the append path holds few.

SET TERM ^ ;

-- SALDO_ARTICULO_REHAGA (ARTICULO, DESDE): the article's day rows from DESDE on, walked
-- again from the ledger starting at the previous day's closing; then the article's latest
-- day, last row and that day's figures (on its summary row).
CREATE OR ALTER PROCEDURE SALDO_ARTICULO_REHAGA (ARTICULO VARCHAR(15), DESDE DATE)
AS
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE PROMEDIO DOUBLE PRECISION;
  DECLARE VARIABLE ULTCOSTO NUMERIC(15,4);
  DECLARE VARIABLE DIA DATE;
  DECLARE VARIABLE ULTCONS INTEGER;
  DECLARE VARIABLE FECHA DATE;
  DECLARE VARIABLE CONS INTEGER;
  DECLARE VARIABLE CANT NUMERIC(15,4);
  DECLARE VARIABLE COSTO NUMERIC(15,4);
BEGIN
  SALDO = 0;
  PROMEDIO = 0;
  ULTCOSTO = NULL;
  DIA = NULL;
  ULTCONS = NULL;
  SELECT FIRST 1 SADI_FECHA, SADI_ULTCONS, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO
    FROM SALDO_ARTICULO_DIA
   WHERE ARTI_COD = :ARTICULO AND SADI_FECHA < :DESDE
   ORDER BY ARTI_COD DESC, SADI_FECHA DESC
    INTO :DIA, :ULTCONS, :SALDO, :PROMEDIO, :ULTCOSTO;
  DELETE FROM SALDO_ARTICULO_DIA WHERE ARTI_COD = :ARTICULO AND SADI_FECHA >= :DESDE;
  FOR SELECT MVAR_FECHA, MVAR_CONS, MVAR_CANT, MVAR_COSTO
        FROM MOVIMIENTO_ARTICULO
       WHERE ARTI_COD = :ARTICULO AND MVAR_FECHA >= :DESDE
       ORDER BY ARTI_COD, MVAR_FECHA, MVAR_CONS
      INTO :FECHA, :CONS, :CANT, :COSTO
  DO
  BEGIN
    IF (DIA IS NOT NULL AND DIA >= :DESDE AND FECHA <> DIA) THEN
      INSERT INTO SALDO_ARTICULO_DIA (ARTI_COD, SADI_FECHA, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO, SADI_ULTCONS)
      VALUES (:ARTICULO, :DIA, :SALDO, :PROMEDIO, :ULTCOSTO, :ULTCONS);
    IF (CANT > 0 AND COSTO <> 0) THEN
    BEGIN
      PROMEDIO = PROMEDIO_MOVIL(SALDO, PROMEDIO, CANT, COSTO);
      ULTCOSTO = COSTO;
    END
    SALDO = SALDO + CANT;
    DIA = FECHA;
    ULTCONS = CONS;
  END
  IF (DIA IS NOT NULL AND DIA >= :DESDE) THEN
    INSERT INTO SALDO_ARTICULO_DIA (ARTI_COD, SADI_FECHA, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO, SADI_ULTCONS)
    VALUES (:ARTICULO, :DIA, :SALDO, :PROMEDIO, :ULTCOSTO, :ULTCONS);
  -- the last day walked, or the day before DESDE when nothing was (0, 0, NULL: no day)
  UPDATE ARTICULO_RESUMEN
     SET ARRE_SALDIA = :DIA, ARRE_SALCONS = :ULTCONS, ARRE_SALEXIST = :SALDO, ARRE_SALPROM = :PROMEDIO,
         ARRE_SALUCOSTO = :ULTCOSTO
   WHERE ARTI_COD = :ARTICULO;
END^

-- SALDO_RESUMEN_FALTANTE (ARTICULO, CANT_ANT, CANT): an article without a summary row
-- (it is made by ARTICULO_AI_BUSQUEDA, but a database may lack one) gets it as the
-- article's insert makes it, with the stock and latest date of the ledger before the row
-- being applied (MOVIMIENTO_ARTICULO_AIUD_SALDO applies it next) and the latest day row of
-- its balances as the latest day, last row applied and that day's figures. HECHO 0: no
-- such article. SALDOS_MOVIMIENTO and SALDOS_LLEGADA call it through EXECUTE STATEMENT: a
-- procedure's every call pays for each table and procedure its body names, run or not,
-- and only this rare case reads ARTICULO, TARIFA_IVA and the ledger.
CREATE OR ALTER PROCEDURE SALDO_RESUMEN_FALTANTE (ARTICULO VARCHAR(15), CANT_ANT NUMERIC(15,4), CANT NUMERIC(15,4))
RETURNS (HECHO SMALLINT)
AS
BEGIN
  INSERT INTO ARTICULO_RESUMEN (ARTI_COD, ARTI_DES, ARTI_DESCORTA, FAIN_COD, GRIN_COD, SGIN_COD, MARC_COD, ARTI_SUBM,
                                ARTI_INVIMA, ARTI_UNIDAD, ARTI_CLASE, ESAR_COD, TAIV_COD, ARRE_IVA, ARRE_SALDO,
                                ARRE_ULTIMA, ARRE_SALDIA, ARRE_SALCONS, ARRE_SALEXIST, ARRE_SALPROM, ARRE_SALUCOSTO)
  SELECT A.ARTI_COD, A.ARTI_DES, A.ARTI_DESCORTA, A.FAIN_COD, A.GRIN_COD, A.SGIN_COD, A.MARC_COD, A.ARTI_SUBM,
         A.ARTI_INVIMA, A.ARTI_UNIDAD, A.ARTI_CLASE, A.ESAR_COD, A.TAIV_COD,
         (SELECT TAIV_PORC FROM TARIFA_IVA WHERE TAIV_COD = A.TAIV_COD),
         COALESCE((SELECT SUM(M.MVAR_CANT) FROM MOVIMIENTO_ARTICULO M WHERE M.ARTI_COD = A.ARTI_COD), 0)
           - COALESCE(:CANT, 0) + COALESCE(:CANT_ANT, 0),
         (SELECT MAX(M.MVAR_FECHA) FROM MOVIMIENTO_ARTICULO M WHERE M.ARTI_COD = A.ARTI_COD),
         D.SADI_FECHA, D.SADI_ULTCONS, COALESCE(D.SADI_SALDO, 0), COALESCE(D.SADI_PROMEDIO, 0), D.SADI_ULTCOSTO
    FROM ARTICULO A
    LEFT JOIN SALDO_ARTICULO_DIA D
      ON D.ARTI_COD = A.ARTI_COD
     AND D.SADI_FECHA = (SELECT FIRST 1 L.SADI_FECHA FROM SALDO_ARTICULO_DIA L WHERE L.ARTI_COD = A.ARTI_COD
                          ORDER BY L.ARTI_COD DESC, L.SADI_FECHA DESC)
   WHERE A.ARTI_COD = :ARTICULO;
  HECHO = IIF(ROW_COUNT > 0, 1, 0);
END^

-- RECONSTRUYA_SALDOS (ARTICULO): both balance tables (and the articles' latest day, last
-- row and that day's figures) built again from the ledger for the article; NULL or empty:
-- for every article.
CREATE OR ALTER PROCEDURE RECONSTRUYA_SALDOS (ARTICULO VARCHAR(15))
AS
  DECLARE VARIABLE TODOS SMALLINT;
  DECLARE VARIABLE ART VARCHAR(15);
  DECLARE VARIABLE BOD VARCHAR(2);
  DECLARE VARIABLE FECHA DATE;
  DECLARE VARIABLE FILAS INTEGER;
  DECLARE VARIABLE ENTRADAS NUMERIC(18,4);
  DECLARE VARIABLE SALIDAS NUMERIC(18,4);
  DECLARE VARIABLE COMPRAS NUMERIC(18,4);
  DECLARE VARIABLE PREV_ART VARCHAR(15);
  DECLARE VARIABLE PREV_BOD VARCHAR(2);
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE SALACUM NUMERIC(18,4);
  DECLARE VARIABLE ULTIMA DATE;
  DECLARE VARIABLE CANTIDAD NUMERIC(18,4);
BEGIN
  TODOS = IIF(COALESCE(ARTICULO, '') = '', 1, 0);
  IF (TODOS = 1) THEN
  BEGIN
    DELETE FROM SALDO_BODEGA_DIA;
    DELETE FROM SALDO_ARTICULO_DIA;
    UPDATE ARTICULO_RESUMEN
       SET ARRE_SALDIA = NULL, ARRE_SALCONS = NULL, ARRE_SALEXIST = 0, ARRE_SALPROM = 0, ARRE_SALUCOSTO = NULL
     WHERE ARRE_SALDIA IS NOT NULL OR ARRE_SALCONS IS NOT NULL OR ARRE_SALEXIST <> 0 OR ARRE_SALPROM <> 0
        OR ARRE_SALUCOSTO IS NOT NULL;
  END
  ELSE
  BEGIN
    DELETE FROM SALDO_BODEGA_DIA WHERE ARTI_COD = :ARTICULO;
    DELETE FROM SALDO_ARTICULO_DIA WHERE ARTI_COD = :ARTICULO;
    UPDATE ARTICULO_RESUMEN
       SET ARRE_SALDIA = NULL, ARRE_SALCONS = NULL, ARRE_SALEXIST = 0, ARRE_SALPROM = 0, ARRE_SALUCOSTO = NULL
     WHERE ARTI_COD = :ARTICULO;
  END

  PREV_ART = NULL;
  PREV_BOD = NULL;
  FOR SELECT ARTI_COD, BODE_COD, MVAR_FECHA, COUNT(*), SUM(IIF(MVAR_CANT > 0, MVAR_CANT, 0)),
             SUM(IIF(MVAR_CANT < 0, -MVAR_CANT, 0)), SUM(IIF(MVAR_TIPODOC IN (21, 22), MVAR_CANT, 0))
        FROM MOVIMIENTO_ARTICULO
       WHERE :TODOS = 1 OR ARTI_COD = :ARTICULO
       GROUP BY ARTI_COD, BODE_COD, MVAR_FECHA
       ORDER BY ARTI_COD, BODE_COD, MVAR_FECHA
      INTO :ART, :BOD, :FECHA, :FILAS, :ENTRADAS, :SALIDAS, :COMPRAS
  DO
  BEGIN
    IF (ART IS DISTINCT FROM PREV_ART OR BOD IS DISTINCT FROM PREV_BOD) THEN
    BEGIN
      SALDO = 0;
      SALACUM = 0;
      ULTIMA = NULL;
      CANTIDAD = NULL;
      PREV_ART = ART;
      PREV_BOD = BOD;
    END
    SALDO = SALDO + ENTRADAS - SALIDAS;
    SALACUM = SALACUM + SALIDAS;
    IF (COMPRAS > 0) THEN
    BEGIN
      ULTIMA = FECHA;
      CANTIDAD = COMPRAS;
    END
    INSERT INTO SALDO_BODEGA_DIA (ARTI_COD, BODE_COD, SBDI_FECHA, SBDI_FILAS, SBDI_ENTRADAS, SBDI_SALIDAS,
                                  SBDI_COMPRAS, SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA)
    VALUES (:ART, :BOD, :FECHA, :FILAS, :ENTRADAS, :SALIDAS, :COMPRAS, :SALDO, :SALACUM, :ULTIMA, :CANTIDAD);
  END

  FOR SELECT DISTINCT ARTI_COD FROM MOVIMIENTO_ARTICULO
       WHERE :TODOS = 1 OR ARTI_COD = :ARTICULO
      INTO :ART
  DO
    EXECUTE PROCEDURE SALDO_ARTICULO_REHAGA (:ART, DATE '0001-01-01');
END^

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
-- A row arriving after the last row applied (by date, then MVAR_CONS) adds to its day,
-- and in the same write to the summary row's stock (ARRE_SALDO), latest date
-- (ARRE_ULTIMA) and latest day's figures, which come back from that write and are stored
-- as the article's day row (its own day's row updated, or a new day's row); the
-- warehouse's day row follows from the warehouse's previous day. Any other row walks the
-- day rows (SALDOS_MOVIMIENTO_CAMBIO, reached through EXECUTE STATEMENT so that the
-- common row does not pay for the walk's calls), which also sets the summary row's
-- figures, and leaves the stock and the latest date to MOVIMIENTO_ARTICULO_AIUD_SALDO.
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
  DECLARE VARIABLE NUEVA SMALLINT;
  DECLARE VARIABLE INTENTOS INTEGER = 0;
  DECLARE VARIABLE LISTO SMALLINT = 0;
  DECLARE VARIABLE VERSION_VISTA BIGINT;
  DECLARE VARIABLE VERSION_AHORA BIGINT;
  DECLARE VARIABLE HECHO SMALLINT;
  DECLARE VARIABLE LLAVE CHAR(8) CHARACTER SET OCTETS;
  DECLARE VARIABLE DIA DATE;
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE SALACUM NUMERIC(18,4);
  DECLARE VARIABLE ULTCOMPRA DATE;
  DECLARE VARIABLE CANTCOMPRA NUMERIC(18,4);
  DECLARE VARIABLE EXISTENCIA NUMERIC(18,4);
  DECLARE VARIABLE PROMEDIO DOUBLE PRECISION;
  DECLARE VARIABLE ULTCOSTO NUMERIC(15,4);
BEGIN
  -- the article's turn. A row after the last row applied (nearly every row) is taken by
  -- one update that finds it so: it becomes the latest, and its day's figures take it
  -- (the moving average as PROMEDIO_MOVIL computes it, same types). Any other row writes
  -- the summary row unchanged.
  WHILE (LISTO = 0) DO
  BEGIN
    BEGIN
      ULTIMA = NULL;
      NUEVA = 0;
      UPDATE ARTICULO_RESUMEN
         SET ARRE_SALDIA = :FECHA, ARRE_SALCONS = :CONS, ARRE_SALDO = ARRE_SALDO + :CANT,
             ARRE_ULTIMA = IIF(ARRE_ULTIMA IS NULL OR ARRE_ULTIMA < :FECHA, :FECHA, ARRE_ULTIMA),
             ARRE_SALEXIST = ARRE_SALEXIST + :CANT,
             ARRE_SALPROM = IIF(:CANT > 0 AND :COSTO <> 0,
                                IIF(ARRE_SALEXIST <= 0, :COSTO,
                                    (ARRE_SALEXIST * ARRE_SALPROM + :CANT * CAST(:COSTO AS DOUBLE PRECISION))
                                      / (ARRE_SALEXIST + :CANT)),
                                ARRE_SALPROM),
             ARRE_SALUCOSTO = IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, ARRE_SALUCOSTO)
       WHERE ARTI_COD = :ARTICULO
         AND (ARRE_SALDIA IS NULL OR ARRE_SALDIA < :FECHA OR (ARRE_SALDIA = :FECHA AND ARRE_SALCONS < :CONS))
      RETURNING OLD.ARRE_SALDIA, NEW.ARRE_SALEXIST, NEW.ARRE_SALPROM, NEW.ARRE_SALUCOSTO
           INTO :ULTIMA, :EXISTENCIA, :PROMEDIO, :ULTCOSTO;
      IF (ROW_COUNT > 0) THEN
      BEGIN
        NUEVA = 1;
        LISTO = 1;
      END
      ELSE
      BEGIN
        UPDATE ARTICULO_RESUMEN SET ARRE_SALDIA = ARRE_SALDIA WHERE ARTI_COD = :ARTICULO
        RETURNING OLD.ARRE_SALDIA INTO :ULTIMA;
        IF (ROW_COUNT > 0) THEN
          LISTO = 1;
        ELSE
        BEGIN
          -- no summary row: made, then written by the next turn (no article: nothing to hold)
          EXECUTE STATEMENT ('EXECUTE PROCEDURE SALDO_RESUMEN_FALTANTE (?, ?, ?)') (:ARTICULO, NULL, :CANT)
            INTO :HECHO;
          LISTO = 1 - HECHO;
        END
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

  IF (NUEVA = 1) THEN
  BEGIN
    -- after every row applied: its day's row takes the figures just computed
    HECHO = 0;
    IF (FECHA = ULTIMA) THEN
    BEGIN
      UPDATE SALDO_ARTICULO_DIA
         SET SADI_SALDO = :EXISTENCIA, SADI_PROMEDIO = :PROMEDIO, SADI_ULTCOSTO = :ULTCOSTO, SADI_ULTCONS = :CONS
       WHERE ARTI_COD = :ARTICULO AND SADI_FECHA = :FECHA;
      HECHO = ROW_COUNT;
    END
    IF (HECHO = 0) THEN
      INSERT INTO SALDO_ARTICULO_DIA (ARTI_COD, SADI_FECHA, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO, SADI_ULTCONS)
      VALUES (:ARTICULO, :FECHA, :EXISTENCIA, :PROMEDIO, :ULTCOSTO, :CONS);
    -- the warehouse's latest day on or before the row's: taken when it is the row's day
    -- (the article's latest day), else carried into a new day row (no later day exists)
    LLAVE = NULL;
    DIA = NULL;
    SALDO = 0;
    SALACUM = 0;
    ULTCOMPRA = NULL;
    CANTCOMPRA = NULL;
    SELECT FIRST 1 RDB$DB_KEY, SBDI_FECHA, SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA
      FROM SALDO_BODEGA_DIA
     WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BOD AND SBDI_FECHA <= :FECHA
     ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
      INTO :LLAVE, :DIA, :SALDO, :SALACUM, :ULTCOMPRA, :CANTCOMPRA;
    IF (DIA = FECHA) THEN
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
       WHERE RDB$DB_KEY = :LLAVE;
    ELSE
      INSERT INTO SALDO_BODEGA_DIA (ARTI_COD, BODE_COD, SBDI_FECHA, SBDI_FILAS, SBDI_ENTRADAS, SBDI_SALIDAS,
                                    SBDI_COMPRAS, SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA)
      VALUES (:ARTICULO, :BOD, :FECHA, 1, MAXVALUE(:CANT, 0), MAXVALUE(-:CANT, 0), IIF(:TIPO IN (21, 22), :CANT, 0),
              :SALDO + :CANT, :SALACUM + MAXVALUE(-:CANT, 0),
              IIF(:TIPO IN (21, 22) AND :CANT > 0, :FECHA, :ULTCOMPRA),
              IIF(:TIPO IN (21, 22) AND :CANT > 0, :CANT, :CANTCOMPRA));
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
