-- Company database, master data: price lists, article prices with their change log,
-- article discounts with the article lists they name, and the customers' discount
-- schemes.
--
-- Keys and deletes:
-- * A price row goes with its list and with its article (cascade on delete and on a
--   change of either code), in the same statement that deletes them.
-- * CAMBIA_PRECIOS is a log: it names list and article without foreign keys and keeps
--   its rows when they go.
-- * An article list that a discount names cannot be deleted.
--
-- Tables, what they hold and who writes them:
-- * LISTA_PRECIOS: the price lists; written by Tflistprecios, with the list operations
--   of masterdata/listas_precios.cpp (Tflistprecios, Tfcalcprecios).
-- * PRECIOS_ARTICULO: an article's price in each list; written by Tfpreciosart,
--   Tfreviprecios, the list operations (listas_precios.cpp: the copy, the formula and the
--   recalculation run COPIA_LISTA_PRECIOS, FORMULA_PRECIOS and CAMBIO_PRECIOS) and the
--   confirmed price revisions (triggers REVPRECIOS_DETALLE_AIU and REVISION_PRECIOS_AIUD,
--   128_revision_precios.sql).
-- * CAMBIA_PRECIOS: the log of price changes; only the trigger PRECIOS_ARTICULO_AIU
--   writes it.
-- * DESCUENTOS_PRECIOS: article discounts; written by Tfdesctosart.
-- * LISTA_ARTICULOS: the article lists a discount names; no window writes it.
-- * DESCUENTOS: the customers' discount schemes; written by Tfdescuentos.

-- ------------------------------------------------------------------ price lists
-- LIPR_MODIF "S": the list's prices include VAT. LIPR_AUTO "S": prices computed from the
-- cost (CAMBIO_PRECIOS). LIPR_DIASEM 0 every day, 1 Sunday ... 7 Saturday; validity
-- LIPR_FECINI..LIPR_FECFIN and LIPR_HORAINI..LIPR_HORAFIN (empty: no limit). SUCU_ID 0:
-- every branch. LIPR_PREDET "S": the default list.
CREATE TABLE LISTA_PRECIOS (
  LIPR_COD        INTEGER     NOT NULL,
  LIPR_NOM        VARCHAR(30) NOT NULL,
  LIPR_COMI       NUMERIC(15,4) DEFAULT 0,
  LIPR_COMIMONTO  NUMERIC(15,2) DEFAULT 0,
  LIPR_DIASMAX    INTEGER,
  LIPR_DSCTO      NUMERIC(15,4) DEFAULT 0,
  LIPR_FECINI     DATE,
  LIPR_FECFIN     DATE,
  LIPR_DIASEM     SMALLINT DEFAULT 0,
  LIPR_HORAINI    TIME,
  LIPR_HORAFIN    TIME,
  LIPR_AUTO       CHAR(1) DEFAULT 'N',
  LIPR_MARGEN     NUMERIC(15,4) DEFAULT 0,
  LIPR_UTIL       NUMERIC(15,4) DEFAULT 0,
  LIPR_MODIF      CHAR(1) DEFAULT 'N',
  SUCU_ID         INTEGER DEFAULT 0,
  LIPR_PREDET     CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_LISTA_PRECIOS PRIMARY KEY (LIPR_COD)
);

-- ------------------------------------------------------------------ article prices
-- PRAR_FIJO the sale price of the article's base unit in the list; PRAR_MARGEN /
-- PRAR_UTIL the margin and mark-up it stands for; PRAR_REDON its rounding code;
-- PRAR_CANTMIN the least quantity sold at this price.
CREATE TABLE PRECIOS_ARTICULO (
  LIPR_COD        INTEGER     NOT NULL,
  ARTI_COD        VARCHAR(15) NOT NULL,
  PRAR_FIJO       NUMERIC(15,2) DEFAULT 0,
  PRAR_NOMBRE     VARCHAR(60),
  PRAR_MARGEN     NUMERIC(15,4) DEFAULT 0,
  PRAR_UTIL       NUMERIC(15,4) DEFAULT 0,
  PRAR_AUTO       CHAR(1) DEFAULT 'N',
  PRAR_REDON      SMALLINT DEFAULT 0,
  PRAR_COMI       NUMERIC(15,4) DEFAULT 0,
  PRAR_COMIMONTO  NUMERIC(15,2) DEFAULT 0,
  PRAR_CONSUMO    NUMERIC(15,2) DEFAULT 0,
  PRAR_CANTMIN    NUMERIC(15,4) DEFAULT 0,
  PRAR_DTO1       NUMERIC(15,4) DEFAULT 0,
  PRAR_DTO2       NUMERIC(15,4) DEFAULT 0,
  PRAR_COMIC      NUMERIC(15,4) DEFAULT 0,
  CONSTRAINT PK_PRECIOS_ARTICULO PRIMARY KEY (LIPR_COD, ARTI_COD),
  CONSTRAINT FK_PRECIOS_ARTICULO_LISTA FOREIGN KEY (LIPR_COD)
    REFERENCES LISTA_PRECIOS (LIPR_COD) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_PRECIOS_ARTICULO_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX IX_PRECIOS_ARTICULO_ART ON PRECIOS_ARTICULO (ARTI_COD);

-- Every new or changed PRAR_FIJO (trigger PRECIOS_ARTICULO_AIU): the price, the day and
-- the connected user.
CREATE TABLE CAMBIA_PRECIOS (
  CAPR_ID       INTEGER NOT NULL,
  ARTI_COD      VARCHAR(15),
  LIPR_COD      INTEGER,
  CAPR_FECHA    DATE,
  CAPR_PRECIO   NUMERIC(15,2),
  CAPR_USUARIO  VARCHAR(10),
  CONSTRAINT PK_CAMBIA_PRECIOS PRIMARY KEY (CAPR_ID)
);
CREATE INDEX IX_CAMBIA_PRECIOS_ART ON CAMBIA_PRECIOS (ARTI_COD, LIPR_COD, CAPR_FECHA);

CREATE GENERATOR GEN_CAMBIA_PRECIOS;

-- ------------------------------------------------------------------ article discounts
-- Lists of articles a discount may name.
CREATE TABLE LISTA_ARTICULOS (
  LIAR_ID      INTEGER NOT NULL,
  LIAR_NOMBRE  VARCHAR(60),
  CONSTRAINT PK_LISTA_ARTICULOS PRIMARY KEY (LIAR_ID)
);

-- A discount of DCTP_PORC on the articles of a family, group, brand or article list,
-- from a least base (DCTP_BASEMIN, taken over the base family, group or brand when
-- DCTP_BASEGRP is "S"), on a weekday (0 every day, 1 Sunday ... 7 Saturday) between two
-- hours; DCTP_BONOPAGO "S": paid as a payment bond.
CREATE TABLE DESCUENTOS_PRECIOS (
  DCTP_ID         INTEGER NOT NULL,
  DCTP_NOMBRE     VARCHAR(60),
  DCTP_PORC       NUMERIC(15,4) DEFAULT 0,
  DCTP_BASEMIN    NUMERIC(15,2) DEFAULT 0,
  DCTP_FAMI       VARCHAR(2),
  DCTP_GRUPO      VARCHAR(3),
  DCTP_MARCA      VARCHAR(3),
  DCTP_LISTAA     INTEGER,
  DCTP_BASEGRP    CHAR(1) DEFAULT 'N',
  DCTP_FAMIBASE   VARCHAR(2),
  DCTP_GRUPOBASE  VARCHAR(3),
  DCTP_MARCABASE  VARCHAR(3),
  DCTP_DIASEM     SMALLINT DEFAULT 0,
  DCTP_HORAINI    TIME,
  DCTP_HORAFIN    TIME,
  DCTP_BONOPAGO   CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_DESCUENTOS_PRECIOS PRIMARY KEY (DCTP_ID),
  CONSTRAINT FK_DESCUENTOS_PRECIOS_LISTA FOREIGN KEY (DCTP_LISTAA) REFERENCES LISTA_ARTICULOS (LIAR_ID)
);

-- ------------------------------------------------------------------ customer discounts
-- A scheme a customer's CLIE_DSCTO names: for an article in DCTO_ARTINI..DCTO_ARTFIN, the
-- general percentage plus, when flagged, the article group's, sub-brand's, the customer
-- branch's sub-zone's and the customer's sub-channel's discounts.
CREATE TABLE DESCUENTOS (
  DCTO_ID      INTEGER NOT NULL,
  DCTO_NOMBRE  VARCHAR(60),
  DCTO_PORCG   NUMERIC(15,4) DEFAULT 0,
  DCTO_GRUPO   CHAR(1) DEFAULT 'N',
  DCTO_MARCA   CHAR(1) DEFAULT 'N',
  DCTO_ZONA    CHAR(1) DEFAULT 'N',
  DCTO_CANAL   CHAR(1) DEFAULT 'N',
  DCTO_ARTINI  VARCHAR(15),
  DCTO_ARTFIN  VARCHAR(15),
  CONSTRAINT PK_DESCUENTOS PRIMARY KEY (DCTO_ID)
);

-- ------------------------------------------------------------------ fixed rows
-- List 0 is every company's default list.
UPDATE OR INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, LIPR_PREDET, SUCU_ID) VALUES (0, 'Precio general', 'S', 0) MATCHING (LIPR_COD);

-- ------------------------------------------------------------------ settings
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('FACTURACION', 'ARTICULOS', 'VER COSTOS EN CONSULTA DE PRECIOS', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- UTILIDAD: prices from the mark-up over the cost; anything else: from the margin
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('FACTURACION', 'ARTICULOS', 'SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD', 'MARGEN') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('FACTURACION', 'ARTICULOS', 'CALCULAR EL PORCENTAJE DE UTILIDAD/MARGEN AL DIGITAR PRECIO FIJO MANUAL', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- ------------------------------------------------------------------ field captions
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('LIPR_COD', 'Lista de precios') MATCHING (NOMBRE);

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('LIPR_NOM', 'Nombre de la lista') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('LIAR_ID', 'Lista de artículos') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('DCTP_ID', 'Código del descuento') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('DCTO_ID', 'Código del descuento') MATCHING (NOMBRE);
COMMIT;

SET TERM ^ ;

-- ------------------------------------------------------------------ triggers

-- A new price, or a changed PRAR_FIJO, writes one log row: list, article, today, the
-- price and the connected user cut to the column's ten characters (a longer user name,
-- such as a replication user, never refuses a price).
CREATE TRIGGER PRECIOS_ARTICULO_AIU FOR PRECIOS_ARTICULO
ACTIVE AFTER INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF ((INSERTING AND NEW.PRAR_FIJO IS NOT NULL)
      OR (UPDATING AND NEW.PRAR_FIJO IS DISTINCT FROM OLD.PRAR_FIJO)) THEN
    INSERT INTO CAMBIA_PRECIOS (CAPR_ID, ARTI_COD, LIPR_COD, CAPR_FECHA, CAPR_PRECIO, CAPR_USUARIO)
    VALUES (GEN_ID(GEN_CAMBIA_PRECIOS, 1), NEW.ARTI_COD, NEW.LIPR_COD, CURRENT_DATE, NEW.PRAR_FIJO,
            SUBSTRING(UPPER(CURRENT_USER) FROM 1 FOR 10));
END^

SET TERM ; ^
