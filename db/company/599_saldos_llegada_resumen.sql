-- A ledger row of today does less work on its article's rows.
--
-- The article's summary row (ARTICULO_RESUMEN) was written twice for each new ledger
-- row: once to take the article's turn for its balances (SALDOS_LLEGADA) and once more
-- for its stock and latest date (MOVIMIENTO_ARTICULO_AIUD_SALDO). A row taken as an
-- append (after every row applied: nearly every row of a document of today) now moves
-- the stock and the latest date in the turn's own update, which also records it as the
-- last row applied (ARRE_SALCONS); MOVIMIENTO_ARTICULO_AIUD_SALDO leaves a row that
-- arrived (an insert, or a row moved to another article) alone when the summary row
-- already names it as its last row applied. Row numbers are never reused, so only the
-- turn of that same row can have written it there. Any other arrival (back-dated, or a
-- missing summary row made again) is added by MOVIMIENTO_ARTICULO_AIUD_SALDO as before.
--
-- In the same procedure, the warehouse's day row is found with one index step: its
-- latest day on or before the row's is read once, then updated through its record key
-- when it is the row's day, or carried into a new day row from the figures read (before,
-- a miss cost an update's look-up and then an INSERT ... SELECT's). The moving average
-- is computed in the statements themselves (PROMEDIO_MOVIL's formula, same types), not
-- through a function call for each row.
--
-- Replaced: SALDOS_LLEGADA (598_saldos_disparador.sql) and the trigger
-- MOVIMIENTO_ARTICULO_AIUD_SALDO (130_articulos_busqueda.sql), each with its whole body.

SET TERM ^ ;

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
-- and in the same write to the summary row's stock (ARRE_SALDO) and latest date
-- (ARRE_ULTIMA); a new day of the article writes its day rows from the previous day
-- (article and warehouse). Any other row walks the day rows (SALDOS_MOVIMIENTO_CAMBIO,
-- reached through EXECUTE STATEMENT so that the common row does not pay for the walk's
-- calls) and leaves the stock and the latest date to MOVIMIENTO_ARTICULO_AIUD_SALDO.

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
  DECLARE VARIABLE LLAVE CHAR(8) CHARACTER SET OCTETS;
  DECLARE VARIABLE DIA DATE;
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE SALACUM NUMERIC(18,4);
  DECLARE VARIABLE ULTCOMPRA DATE;
  DECLARE VARIABLE CANTCOMPRA NUMERIC(18,4);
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
                                OR (:FECHA = ARRE_SALDIA AND :CONS > ARRE_SALCONS), :CONS, ARRE_SALCONS),
             ARRE_SALDO = IIF(ARRE_SALDIA IS NULL OR :FECHA > ARRE_SALDIA
                              OR (:FECHA = ARRE_SALDIA AND :CONS > ARRE_SALCONS), ARRE_SALDO + :CANT, ARRE_SALDO),
             ARRE_ULTIMA = IIF((ARRE_SALDIA IS NULL OR :FECHA > ARRE_SALDIA
                                OR (:FECHA = ARRE_SALDIA AND :CONS > ARRE_SALCONS))
                               AND (ARRE_ULTIMA IS NULL OR ARRE_ULTIMA < :FECHA), :FECHA, ARRE_ULTIMA)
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
         SET SADI_PROMEDIO = IIF(:CANT > 0 AND :COSTO <> 0,
                                 IIF(SADI_SALDO <= 0, :COSTO,
                                     (SADI_SALDO * SADI_PROMEDIO + :CANT * CAST(:COSTO AS DOUBLE PRECISION))
                                       / (SADI_SALDO + :CANT)),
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
               IIF(:CANT > 0 AND :COSTO <> 0,
                   IIF(SADI_SALDO <= 0, :COSTO,
                       (SADI_SALDO * SADI_PROMEDIO + :CANT * CAST(:COSTO AS DOUBLE PRECISION)) / (SADI_SALDO + :CANT)),
                   SADI_PROMEDIO),
               IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, SADI_ULTCOSTO), :CONS
          FROM SALDO_ARTICULO_DIA
         WHERE ARTI_COD = :ARTICULO AND SADI_FECHA = :ULTIMA;
      IF (ULTIMA IS NULL OR ROW_COUNT = 0) THEN
        INSERT INTO SALDO_ARTICULO_DIA (ARTI_COD, SADI_FECHA, SADI_SALDO, SADI_PROMEDIO, SADI_ULTCOSTO, SADI_ULTCONS)
        VALUES (:ARTICULO, :FECHA, :CANT, IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, 0),
                IIF(:CANT > 0 AND :COSTO <> 0, :COSTO, NULL), :CONS);
    END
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

-- The stock and the latest date of the article(s) a ledger row names. A row that only
-- follows its article's new code changes nothing (the summary row follows the article).
-- A row that arrived and that SALDOS_LLEGADA took as its article's last row applied is
-- already counted there (see above).
CREATE OR ALTER TRIGGER MOVIMIENTO_ARTICULO_AIUD_SALDO FOR MOVIMIENTO_ARTICULO
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  IF (UPDATING AND NEW.ARTI_COD IS DISTINCT FROM OLD.ARTI_COD
      AND NOT EXISTS (SELECT 1 FROM ARTICULO WHERE ARTI_COD = OLD.ARTI_COD)) THEN
    EXIT;
  IF (DELETING OR UPDATING) THEN
    UPDATE ARTICULO_RESUMEN
       SET ARRE_SALDO = ARRE_SALDO - OLD.MVAR_CANT,
           ARRE_ULTIMA = (SELECT FIRST 1 MVAR_FECHA FROM MOVIMIENTO_ARTICULO
                           WHERE ARTI_COD = OLD.ARTI_COD ORDER BY ARTI_COD DESC, MVAR_FECHA DESC)
     WHERE ARTI_COD = OLD.ARTI_COD;
  IF (INSERTING OR NEW.ARTI_COD <> OLD.ARTI_COD) THEN
    UPDATE ARTICULO_RESUMEN
       SET ARRE_SALDO = ARRE_SALDO + NEW.MVAR_CANT,
           ARRE_ULTIMA = IIF(ARRE_ULTIMA IS NULL OR ARRE_ULTIMA < NEW.MVAR_FECHA, NEW.MVAR_FECHA, ARRE_ULTIMA)
     WHERE ARTI_COD = NEW.ARTI_COD AND ARRE_SALCONS IS DISTINCT FROM NEW.MVAR_CONS;
  ELSE IF (UPDATING) THEN
    UPDATE ARTICULO_RESUMEN
       SET ARRE_SALDO = ARRE_SALDO + NEW.MVAR_CANT,
           ARRE_ULTIMA = IIF(ARRE_ULTIMA IS NULL OR ARRE_ULTIMA < NEW.MVAR_FECHA, NEW.MVAR_FECHA, ARRE_ULTIMA)
     WHERE ARTI_COD = NEW.ARTI_COD;
END^

SET TERM ; ^
COMMIT;
