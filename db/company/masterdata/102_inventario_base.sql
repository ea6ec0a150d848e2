-- Company database, inventory's least tables: warehouses with their allowed users and
-- groups, shelf locations, lots and the stock ledger, which the purchasing, inventory and
-- sales documents of later folders name.
--
-- Tables, what they hold and who writes them:
-- * BODEGA, BODEGAS_USUARIO, BODEGAS_FAMILIA: warehouses, the users allowed in each and
--   the families it keeps; written by TFBodega.
-- * STANDS: an article's shelf location in a warehouse; written by TFExistencias.
-- * MOVIMIENTO_ARTICULO (the stock ledger) and LOTES: only triggers/procedures write
--   them: the *_MOV triggers of every stock document (purchase, inventory, sales and
--   sample documents) through MUEVA_ARTICULO_COMPRA, MUEVA_AJUSTE, MUEVA_TRASLADO,
--   MUEVA_ENSAMBLE, MUEVA_DESENSAMBLE, MUEVA_LINEA_VENTA, MUEVA_DOCUMENTO_VENTA,
--   MUEVA_ENTREGA_MUESTRAS and MUEVA_LINEA_MUESTRA.
-- * SALDO_ARTICULO_DIA, SALDO_BODEGA_DIA: the daily stock per article and per warehouse;
--   only triggers/procedures write them: the ledger's triggers (SALDOS_LLEGADA,
--   SALDOS_MOVIMIENTO), ARTICULO_AUD_SALDOS, BODEGA_AU_SALDOS and RECONSTRUYA_SALDOS.

-- ------------------------------------------------------------------ warehouses
-- BODE_LOTES "S": the warehouse manages lots. BODE_REPLICA names the stock company into
-- which this warehouse's movements are copied: a company code under the database
-- location's "datos" folder, or a full database path when it contains ":".
-- BODE_PREFENTREP / BODE_PREFSALREP: prefixes of the copied entries and exits.
CREATE TABLE BODEGA (
  BODE_COD         VARCHAR(2)  NOT NULL,
  BODE_ID          INTEGER DEFAULT 0 NOT NULL,
  BODE_NOM         VARCHAR(30) NOT NULL,
  BODE_PROY        VARCHAR(4),
  BODE_CENTRO      VARCHAR(4),
  BODE_SUBC        VARCHAR(4),
  SUCU_ID          INTEGER DEFAULT 0,
  BODE_ACTIVA      CHAR(1) DEFAULT 'S',
  BODE_LOTES       CHAR(1) DEFAULT 'N',
  BODE_FACTURA     CHAR(1) DEFAULT 'S',
  BODE_USUARIO     VARCHAR(10),
  BODE_AUTO        CHAR(1) DEFAULT 'N',
  BODE_TERCERO     CHAR(1) DEFAULT 'N',
  BODE_REPLICA     VARCHAR(255),
  BODE_PREFENTREP  VARCHAR(4),
  BODE_PREFSALREP  VARCHAR(4),
  CONSTRAINT PK_BODEGA PRIMARY KEY (BODE_COD)
);

-- Users allowed to work in a warehouse.
CREATE TABLE BODEGAS_USUARIO (
  BODE_COD  VARCHAR(2)  NOT NULL,
  USER_COD  VARCHAR(10) NOT NULL,
  CONSTRAINT PK_BODEGAS_USUARIO PRIMARY KEY (BODE_COD, USER_COD),
  CONSTRAINT FK_BODEGAS_USUARIO_BOD FOREIGN KEY (BODE_COD)
    REFERENCES BODEGA (BODE_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- Inventory groups a warehouse admits. A group that goes (with its family) takes its
-- rows here with it.
CREATE TABLE BODEGAS_FAMILIA (
  BODE_COD  VARCHAR(2) NOT NULL,
  FAIN_COD  VARCHAR(2) NOT NULL,
  GRIN_COD  VARCHAR(3) NOT NULL,
  CONSTRAINT PK_BODEGAS_FAMILIA PRIMARY KEY (BODE_COD, FAIN_COD, GRIN_COD),
  CONSTRAINT FK_BODEGAS_FAMILIA_BOD FOREIGN KEY (BODE_COD)
    REFERENCES BODEGA (BODE_COD) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_BODEGAS_FAMILIA_GRUPO FOREIGN KEY (FAIN_COD, GRIN_COD)
    REFERENCES GRUPO_INVENTARIO (FAIN_COD, GRIN_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ shelf locations
-- Where an article sits in a warehouse, with the warehouse's own maximum and minimum
-- (base units; 0 or empty: the article's ARTI_MAX / ARTI_MIN hold).
CREATE TABLE STANDS (
  ARTI_COD      VARCHAR(15) NOT NULL,
  STAND_BODEGA  VARCHAR(2)  NOT NULL,
  STAND_COD     VARCHAR(20) NOT NULL,
  STAND_DESC    VARCHAR(60),
  STAND_MAX     NUMERIC(15,4),
  STAND_MIN     NUMERIC(15,4),
  CONSTRAINT PK_STANDS PRIMARY KEY (ARTI_COD, STAND_BODEGA),
  CONSTRAINT FK_STANDS_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_STANDS_BOD FOREIGN KEY (STAND_BODEGA)
    REFERENCES BODEGA (BODE_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ lots
-- A lot of an article with its expiry date (none: it never expires).
CREATE TABLE LOTES (
  ARTI_COD    VARCHAR(15) NOT NULL,
  LOTE_NRO    VARCHAR(15) NOT NULL,
  LOTE_VENCE  DATE,
  CONSTRAINT PK_LOTES PRIMARY KEY (ARTI_COD, LOTE_NRO),
  CONSTRAINT FK_LOTES_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ stock ledger
-- One row per article line of a document that moves stock: MVAR_CANT in base units,
-- positive for entries and negative for exits; MVAR_COSTO the cost of one base unit
-- (4 decimals: a box's cost spread over its units must add up again). The row names its
-- document by type (MVAR_TIPODOC), id (MVAR_IDREF) and line (MVAR_ITEM). Stock and costs
-- are read from here by the procedures of 110_articulos_procedimientos.sql.
--
-- Documents write their rows in the same transaction as their lines. Annulling or
-- deleting a document deletes its rows ("DELETE FROM MOVIMIENTO_ARTICULO WHERE
-- MVAR_TIPODOC = ? AND MVAR_IDREF = ?"): the ledger keeps no annulled flag, so every row
-- here counts. An article or warehouse with rows here cannot be deleted.
CREATE TABLE MOVIMIENTO_ARTICULO (
  MVAR_CONS     INTEGER     NOT NULL,
  ARTI_COD      VARCHAR(15) NOT NULL,
  BODE_COD      VARCHAR(2)  NOT NULL,
  MVAR_LOTE     VARCHAR(15),
  MVAR_FECHA    DATE        NOT NULL,
  MVAR_TIPODOC  INTEGER,
  MVAR_IDREF    INTEGER,
  MVAR_ITEM     INTEGER,
  MVAR_CANT     NUMERIC(15,4) NOT NULL,
  MVAR_COSTO    NUMERIC(15,4),
  -- The third party a ledger row is about (see 561).
  TERC_NIT VARCHAR(20),
  CONSTRAINT PK_MOVIMIENTO_ARTICULO PRIMARY KEY (MVAR_CONS),
  CONSTRAINT FK_MOVIMIENTO_ARTICULO_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON UPDATE CASCADE,
  CONSTRAINT FK_MOVIMIENTO_ARTICULO_BOD FOREIGN KEY (BODE_COD)
    REFERENCES BODEGA (BODE_COD) ON UPDATE CASCADE,
  CONSTRAINT FK_MOVIMIENTO_ARTICULO_TERC
  FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
);
-- Every ledger row written adds an entry to each index below, so each one is here for
-- the reads it serves:
-- * STOCK: an article's rows in one warehouse up to a date (the stock, lots and third
--   parties of a warehouse, SALDO_LOTE_FECHA, the suggested purchases); without it those
--   reads would take the article's rows of every warehouse.
-- * DOC: a document's rows (deleting or moving them with their document, its posting).
-- * ORDEN: an article's rows in ledger order (date, then order of writing), newest first.
--   Its latest row or date (ARTICULO_RESUMEN's ARRE_ULTIMA, MAX(MVAR_FECHA), the entry
--   cost in force in VARIACION_COSTOS) is its first entry: those queries order by
--   ARTI_COD DESC, MVAR_FECHA DESC [, MVAR_CONS DESC] so that the engine follows it. The
--   walks forward from a date (SALDO_ARTICULO_REHAGA, VARIACION_COSTOS) read the same
--   range through it and sort it. It also answers an article's rows up to or from a
--   date, and the article alone, which FK_MOVIMIENTO_ARTICULO_ART answers too; an
--   ascending twin or a two-column (ARTI_COD, MVAR_FECHA) copy would add a page to
--   every save and serve no query better.
CREATE INDEX IX_MOVIMIENTO_ARTICULO_STOCK ON MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA);
CREATE INDEX IX_MOVIMIENTO_ARTICULO_DOC ON MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF);
CREATE DESCENDING INDEX IX_MOVIMIENTO_ARTICULO_ORDEN ON MOVIMIENTO_ARTICULO (ARTI_COD, MVAR_FECHA, MVAR_CONS);

CREATE GENERATOR GEN_MOVIMIENTO_ARTICULO;

-- ------------------------------------------------------------------ balances
-- Balances kept by the ledger's triggers (MOVIMIENTO_ARTICULO_AIUD_SALDOS below) in the
-- writer's transaction, so that stock and costs at a date are one index step. Both tables
-- hold one row per day with movement, keyed on a descending index: "the row on or before
-- D" is the first row of the key at or below D. RECONSTRUYA_SALDOS rebuilds them from the
-- ledger; the triggers keep them equal to what it builds.
--
-- The three tables carry no foreign keys: every ledger row writes them, and a foreign key
-- would add an index to maintain and a parent look-up to each of those writes. Their rows
-- follow a renamed or deleted article and a renamed warehouse through the triggers
-- ARTICULO_AUD_SALDOS and BODEGA_AU_SALDOS below (a warehouse or an article with ledger
-- rows cannot be deleted, and the balances have rows only where the ledger has).

-- One row per article, warehouse and day with ledger rows. SBDI_FILAS ledger rows;
-- SBDI_ENTRADAS the positive quantities, SBDI_SALIDAS the negative ones (as a positive
-- figure), SBDI_COMPRAS the quantities of purchase documents (types 21 and 22), all of the
-- day in base units. Carried to the day: SBDI_SALDO the closing stock, SBDI_SALACUM the
-- exits accumulated since the first day (exits between two dates are the difference of
-- two rows), SBDI_ULTCOMPRA the latest day on or before this one whose purchases are above
-- 0 and SBDI_CANTCOMPRA that day's purchases.
CREATE TABLE SALDO_BODEGA_DIA (
  ARTI_COD         VARCHAR(15) NOT NULL,
  BODE_COD         VARCHAR(2)  NOT NULL,
  SBDI_FECHA       DATE        NOT NULL,
  SBDI_FILAS       INTEGER DEFAULT 0 NOT NULL,
  SBDI_ENTRADAS    NUMERIC(18,4) DEFAULT 0 NOT NULL,
  SBDI_SALIDAS     NUMERIC(18,4) DEFAULT 0 NOT NULL,
  SBDI_COMPRAS     NUMERIC(18,4) DEFAULT 0 NOT NULL,
  SBDI_SALDO       NUMERIC(18,4) DEFAULT 0 NOT NULL,
  SBDI_SALACUM     NUMERIC(18,4) DEFAULT 0 NOT NULL,
  SBDI_ULTCOMPRA   DATE,
  SBDI_CANTCOMPRA  NUMERIC(18,4),
  CONSTRAINT PK_SALDO_BODEGA_DIA PRIMARY KEY (ARTI_COD, BODE_COD, SBDI_FECHA)
    USING DESCENDING INDEX PK_SALDO_BODEGA_DIA
);

-- One row per article and day with ledger rows, over every warehouse: SADI_SALDO the
-- closing stock, SADI_PROMEDIO the moving average cost of a base unit (see PROMEDIO_MOVIL),
-- SADI_ULTCOSTO the cost of the latest entry at a cost other than 0 on or before the day
-- (NULL: none yet), SADI_ULTCONS the last ledger row of the day (MVAR_CONS).
CREATE TABLE SALDO_ARTICULO_DIA (
  ARTI_COD        VARCHAR(15) NOT NULL,
  SADI_FECHA      DATE        NOT NULL,
  SADI_SALDO      NUMERIC(18,4) DEFAULT 0 NOT NULL,
  SADI_PROMEDIO   DOUBLE PRECISION DEFAULT 0 NOT NULL,
  SADI_ULTCOSTO   NUMERIC(15,4),
  SADI_ULTCONS    INTEGER NOT NULL,
  CONSTRAINT PK_SALDO_ARTICULO_DIA PRIMARY KEY (ARTI_COD, SADI_FECHA)
    USING DESCENDING INDEX PK_SALDO_ARTICULO_DIA
);

SET TERM ^ ;

-- User codes are stored upper case (see 020_shell_procedures.sql).
CREATE TRIGGER BODEGAS_USUARIO_BIU FOR BODEGAS_USUARIO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.USER_COD = UPPER(NEW.USER_COD);
END^

-- A warehouse without BODE_ID gets 0; an empty replica is no replica.
CREATE TRIGGER BODEGA_BIU FOR BODEGA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (NEW.BODE_ID IS NULL) THEN
    NEW.BODE_ID = 0;
  NEW.BODE_REPLICA = NULLIF(NEW.BODE_REPLICA, '');
END^

-- A ledger row without a number (NULL or 0) takes the next one; an empty lot is no lot.
CREATE TRIGGER MOVIMIENTO_ARTICULO_BIU FOR MOVIMIENTO_ARTICULO
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING AND (NEW.MVAR_CONS IS NULL OR NEW.MVAR_CONS = 0)) THEN
    NEW.MVAR_CONS = GEN_ID(GEN_MOVIMIENTO_ARTICULO, 1);
  NEW.MVAR_LOTE = NULLIF(NEW.MVAR_LOTE, '');
END^

-- ==================================================================== balances
-- PROMEDIO_MOVIL (EXISTENCIA, PROMEDIO, CANT, COSTO): the moving average after an entry of
-- CANT base units at COSTO over EXISTENCIA at PROMEDIO: (s * a + q * c) / (s + q), or c
-- itself when the stock is 0 or less (an average over no stock, or over stock owed, means
-- nothing). Every walk and every single step of the balances computes it here, so that
-- they agree to the last bit.
CREATE OR ALTER FUNCTION PROMEDIO_MOVIL (EXISTENCIA NUMERIC(18,4), PROMEDIO DOUBLE PRECISION,
                                        CANT NUMERIC(15,4), COSTO NUMERIC(15,4))
RETURNS DOUBLE PRECISION
AS
BEGIN
  IF (EXISTENCIA <= 0) THEN
    RETURN COSTO;
  RETURN (EXISTENCIA * PROMEDIO + CANT * CAST(COSTO AS DOUBLE PRECISION)) / (EXISTENCIA + CANT);
END^

-- SALDO_BODEGA_SUME: adds one ledger row's figures (or takes them away: DFILAS -1 and the
-- figures negated) to the warehouse's day row, made from the previous day's closing when
-- missing and removed when no row is left on it. POSTERIORES 1: later days may exist and
-- take the change of the closing stock, the exits accumulated and the last purchase; 0:
-- none exists; -1: the date is after every day of the article, so neither the day nor any
-- later one exists.
CREATE OR ALTER PROCEDURE SALDO_BODEGA_SUME (
  ARTICULO     VARCHAR(15),
  BODEGA       VARCHAR(2),
  FECHA        DATE,
  DFILAS       INTEGER,
  DENTRADAS    NUMERIC(18,4),
  DSALIDAS     NUMERIC(18,4),
  DCOMPRAS     NUMERIC(18,4),
  POSTERIORES  SMALLINT)
AS
  DECLARE VARIABLE FILAS INTEGER;
  DECLARE VARIABLE COMPRAS NUMERIC(18,4);
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE SALACUM NUMERIC(18,4);
  DECLARE VARIABLE ULTIMA DATE;
  DECLARE VARIABLE CANTIDAD NUMERIC(18,4);
  DECLARE VARIABLE DSALDO NUMERIC(18,4);
BEGIN
  DSALDO = DENTRADAS - DSALIDAS;
  FILAS = NULL;
  IF (POSTERIORES >= 0) THEN
    UPDATE SALDO_BODEGA_DIA
       SET SBDI_FILAS = SBDI_FILAS + :DFILAS, SBDI_ENTRADAS = SBDI_ENTRADAS + :DENTRADAS,
           SBDI_SALIDAS = SBDI_SALIDAS + :DSALIDAS, SBDI_COMPRAS = SBDI_COMPRAS + :DCOMPRAS,
           SBDI_SALDO = SBDI_SALDO + :DSALDO, SBDI_SALACUM = SBDI_SALACUM + :DSALIDAS
     WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA = :FECHA
    RETURNING NEW.SBDI_FILAS, NEW.SBDI_COMPRAS, NEW.SBDI_ULTCOMPRA, NEW.SBDI_CANTCOMPRA
      INTO :FILAS, :COMPRAS, :ULTIMA, :CANTIDAD;
  IF (FILAS IS NULL) THEN
  BEGIN
    -- a new day: carried from the previous one
    SALDO = 0;
    SALACUM = 0;
    ULTIMA = NULL;
    CANTIDAD = NULL;
    SELECT FIRST 1 SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA
      FROM SALDO_BODEGA_DIA
     WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA < :FECHA
     ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
      INTO :SALDO, :SALACUM, :ULTIMA, :CANTIDAD;
    FILAS = DFILAS;
    COMPRAS = DCOMPRAS;
    IF (COMPRAS > 0) THEN
    BEGIN
      ULTIMA = FECHA;
      CANTIDAD = COMPRAS;
    END
    INSERT INTO SALDO_BODEGA_DIA (ARTI_COD, BODE_COD, SBDI_FECHA, SBDI_FILAS, SBDI_ENTRADAS, SBDI_SALIDAS,
                                  SBDI_COMPRAS, SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA)
    VALUES (:ARTICULO, :BODEGA, :FECHA, :FILAS, :DENTRADAS, :DSALIDAS, :DCOMPRAS, :SALDO + :DSALDO,
            :SALACUM + :DSALIDAS, :ULTIMA, :CANTIDAD);
  END
  ELSE IF (DCOMPRAS <> 0) THEN
  BEGIN
    -- the day's purchases changed: its own last purchase is itself or the previous day's
    IF (COMPRAS > 0) THEN
    BEGIN
      ULTIMA = FECHA;
      CANTIDAD = COMPRAS;
    END
    ELSE
    BEGIN
      ULTIMA = NULL;
      CANTIDAD = NULL;
      SELECT FIRST 1 SBDI_ULTCOMPRA, SBDI_CANTCOMPRA
        FROM SALDO_BODEGA_DIA
       WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA < :FECHA
       ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
        INTO :ULTIMA, :CANTIDAD;
    END
    UPDATE SALDO_BODEGA_DIA SET SBDI_ULTCOMPRA = :ULTIMA, SBDI_CANTCOMPRA = :CANTIDAD
     WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA = :FECHA;
  END
  IF (POSTERIORES = 1) THEN
  BEGIN
    IF (DSALDO <> 0 OR DSALIDAS <> 0) THEN
      UPDATE SALDO_BODEGA_DIA SET SBDI_SALDO = SBDI_SALDO + :DSALDO, SBDI_SALACUM = SBDI_SALACUM + :DSALIDAS
       WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA > :FECHA;
    -- a later day whose last purchase is this day or earlier has no purchase in between:
    -- its last purchase is this day's
    IF (DCOMPRAS <> 0) THEN
      UPDATE SALDO_BODEGA_DIA SET SBDI_ULTCOMPRA = :ULTIMA, SBDI_CANTCOMPRA = :CANTIDAD
       WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA > :FECHA
         AND (SBDI_ULTCOMPRA IS NULL OR SBDI_ULTCOMPRA <= :FECHA);
  END
  IF (FILAS = 0) THEN
    DELETE FROM SALDO_BODEGA_DIA
     WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA = :FECHA;
END^

-- The balance rows follow an article's new code and go with a deleted article (its
-- summary row, with the latest day and last row, follows by its own cascade).
CREATE OR ALTER TRIGGER ARTICULO_AUD_SALDOS FOR ARTICULO
ACTIVE AFTER UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (DELETING) THEN
  BEGIN
    DELETE FROM SALDO_BODEGA_DIA WHERE ARTI_COD = OLD.ARTI_COD;
    DELETE FROM SALDO_ARTICULO_DIA WHERE ARTI_COD = OLD.ARTI_COD;
  END
  ELSE IF (NEW.ARTI_COD IS DISTINCT FROM OLD.ARTI_COD) THEN
  BEGIN
    UPDATE SALDO_BODEGA_DIA SET ARTI_COD = NEW.ARTI_COD WHERE ARTI_COD = OLD.ARTI_COD;
    UPDATE SALDO_ARTICULO_DIA SET ARTI_COD = NEW.ARTI_COD WHERE ARTI_COD = OLD.ARTI_COD;
  END
END^

-- The warehouse day rows follow a warehouse's new code.
CREATE TRIGGER BODEGA_AU_SALDOS FOR BODEGA
ACTIVE AFTER UPDATE POSITION 20
AS
BEGIN
  IF (NEW.BODE_COD IS DISTINCT FROM OLD.BODE_COD) THEN
    UPDATE SALDO_BODEGA_DIA SET BODE_COD = NEW.BODE_COD WHERE BODE_COD = OLD.BODE_COD;
END^

SET TERM ; ^
