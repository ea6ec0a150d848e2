-- Company database, inventory's least tables: warehouses with their allowed users and
-- groups, shelf locations, lots and the stock ledger. The inventory and purchasing
-- subsystems add their own tables and columns (ALTER TABLE); they never create these
-- again.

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
  CONSTRAINT PK_MOVIMIENTO_ARTICULO PRIMARY KEY (MVAR_CONS),
  CONSTRAINT FK_MOVIMIENTO_ARTICULO_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON UPDATE CASCADE,
  CONSTRAINT FK_MOVIMIENTO_ARTICULO_BOD FOREIGN KEY (BODE_COD)
    REFERENCES BODEGA (BODE_COD) ON UPDATE CASCADE
);
CREATE INDEX IX_MOVIMIENTO_ARTICULO_STOCK ON MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA);
CREATE INDEX IX_MOVIMIENTO_ARTICULO_DOC ON MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF);
CREATE GENERATOR GEN_MOVIMIENTO_ARTICULO;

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

SET TERM ; ^
