-- Company database, replication of master data to related companies: the related
-- companies and the pending-replication journal.
--
-- Tables, what they hold and who writes them:
-- * REPLICA_COMPANIA: the related companies; no window writes it.
-- * REPLICA_ARTICULO_ESTADO: the copies to related companies still pending; written by
--   the replication of masters (masterdata/replicacion.cpp, from the article, brand,
--   inventory group, price, sales group and project windows), the copy of stock movements
--   into the stock company (purchasing/copia_existencias.cpp, from the purchase captures
--   and consultations and the inventory windows), the copy of sales invoices
--   (sales/replica_factura.cpp) and Tfordencomp.

-- Related companies (the program only reads them). A company's database is
-- RPCO_SERVIDOR + "/datos/" + RPCO_COD + "/velmora.fdb".
CREATE TABLE REPLICA_COMPANIA (
  RPCO_COD       VARCHAR(3) NOT NULL,
  RPCP_NOMBRE    VARCHAR(80),
  RPCO_SERVIDOR  VARCHAR(60),
  RPCO_ERRO      CHAR(1),
  SUCU_ID        INTEGER DEFAULT 0,
  CONSTRAINT PK_REPLICA_COMPANIA PRIMARY KEY (RPCO_COD)
);

-- One row per change and target company, written before the company is written and
-- deleted once it has been: a row that stays marks a company that still lacks the
-- change. ARTI_COD is the key of the replicated row (article, group, brand, list,
-- customer, document ...), RPAE_TIPO the kind of change (case-sensitive letter),
-- RPAE_SERVIDOR the target's server part, or a full database path for copies into a
-- stock company named by a warehouse's BODE_REPLICA.
CREATE TABLE REPLICA_ARTICULO_ESTADO (
  RPAE_ID        INTEGER NOT NULL,
  RPAE_FECHA     DATE DEFAULT CURRENT_DATE,
  RPAE_HORA      TIME DEFAULT CURRENT_TIME,
  ARTI_COD       VARCHAR(20),
  RPAE_CIA       VARCHAR(3),
  RPAE_TIPO      CHAR(1),
  RPAE_SERVIDOR  VARCHAR(255),
  CONSTRAINT PK_REPLICA_ARTICULO_ESTADO PRIMARY KEY (RPAE_ID)
);
CREATE INDEX IX_REPLICA_ARTICULO_ESTADO_CIA ON REPLICA_ARTICULO_ESTADO (RPAE_CIA, RPAE_TIPO);

CREATE GENERATOR GEN_REPLICA_ARTICULO_ESTADO;

-- ------------------------------------------------------------------ settings
-- master-data saves replicate only with "SI" ...
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('INVENTARIO', 'ARTICULOS', 'REPLICAR CAMBIOS EN ARTICULOS', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- ... and "INMEDIATA"
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('INVENTARIO', 'ARTICULOS', 'REPLICACION INMEDIATA POR EVENTO CUANDO OCURRE EL CAMBIO O PERIODICA CADA CIERTOS MINUTOS', 'INMEDIATA') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- user name and password for every related company's database
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('INVENTARIO', 'ARTICULOS', 'CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS', '') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CARTERA', 'CLIENTES', 'REPLICAR CAMBIOS DE CLIENTES', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);
COMMIT;

SET TERM ^ ;

-- CAMBIE_ID_REPLICART: a new journal id (output ID).
CREATE OR ALTER PROCEDURE CAMBIE_ID_REPLICART
RETURNS (ID INTEGER)
AS
BEGIN
  ID = GEN_ID(GEN_REPLICA_ARTICULO_ESTADO, 1);
END^

-- The row's date and time are when it was written, also when the writer sent them
-- empty (a client dataset sends every column).
CREATE TRIGGER REPLICA_ARTICULO_ESTADO_BI FOR REPLICA_ARTICULO_ESTADO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.RPAE_ID IS NULL OR NEW.RPAE_ID = 0) THEN
    NEW.RPAE_ID = GEN_ID(GEN_REPLICA_ARTICULO_ESTADO, 1);
  IF (NEW.RPAE_FECHA IS NULL) THEN
    NEW.RPAE_FECHA = CURRENT_DATE;
  IF (NEW.RPAE_HORA IS NULL) THEN
    NEW.RPAE_HORA = CURRENT_TIME;
END^

SET TERM ; ^
