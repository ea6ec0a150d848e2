-- Company database, master data: third parties with their supplier and customer rows,
-- identification types, countries, cities and neighbourhoods, supplier groups, the
-- collectors customers name, the documents stored for a third party, and the carrier
-- and bonded-warehouse rows of foreign trade.
--
-- Conventions (as in 010_shell_tables.sql): flags "S"/"N" CHAR(1); money NUMERIC(15,2);
-- percentages, quantities and factors NUMERIC(15,4); text columns VARCHAR. An empty
-- code (identification type, city, country) is stored NULL (trigger TERCEROS_BIU), so
-- that a foreign key never meets an empty text.
--
-- Keys and deletes:
-- * A third party's role rows go with it: PROVEEDORES, CLIENTES, TRANSPORTADORES_INTERNAC
--   and DEPOSITOS cascade on delete and on a change of the tax id; with the supplier row
--   go its article costs and ratings (122_proveedores.sql).
-- * Its stored documents (TERCERO_DOCUMENTOS) refuse the delete: a foreign key without
--   cascade. Every later document or movement table that names a third party does the
--   same (a plain FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS, without ON DELETE), so a
--   third party with history is made inactive (TERC_ESTADO "N"), never deleted.
-- * Identification type, city, country and supplier group are foreign keys without
--   cascade: one in use cannot be deleted. Neighbourhoods go with their city.
--
-- Tables, what they hold and who writes them:
-- * TIPO_ID (identification types), TRANSPORTADORES_INTERNAC and DEPOSITOS (a third
--   party's carrier and bonded-warehouse rows): no window writes them; their rows come
--   with the company (demo rows in 192_terceros_precios_demo.sql and below).
-- * PAISES, CIUDADES, BARRIOS: countries, cities and neighbourhoods; written by Tfpaises
--   and Tfciudades.
-- * GRUPOS_PROVEEDORES: supplier groups; written by Tfgruprov.
-- * TERCEROS: the third parties; written by Tfnvotercero, Tfmodtercero, Tfnvoproveedor and
--   Tfmodproveedor (over TMarcoTercero), Tfnvocliente and Tfmodcliente (over
--   TMarcoCliente), Tfnvoconductor and Tfmodconductor; Tfterceros, Tfbuscprove and
--   Tfbuscclie delete one, Tfbusconductor through BORRE_CONDUCTOR.
-- * PROVEEDORES, CLIENTES: a third party's supplier and customer rows; written by the
--   same third-party, supplier and customer windows (TMarcoTercero stores the role rows
--   its checks ask for); Tfubicacli stores a customer's map position. A saved customer's
--   TERCEROS and CLIENTES rows are also copied into the related companies
--   (sales/replica_cliente.cpp, from Tfnvocliente and Tfmodcliente).
-- * COBRADORES: collectors; written by Tfcobrador.
-- * TERCERO_DOCUMENTOS: documents stored for a third party; Tfnvodocterc adds one,
--   Tfdocsterc deletes one.

-- ------------------------------------------------------------------ identification types
-- "J" is a legal person (company, identified by its tax id); the others are natural
-- persons' documents. TIID_CODIGO is the type's code before the tax authority.
CREATE TABLE TIPO_ID (
  TIID_COD     CHAR(1)     NOT NULL,
  TIID_NOM     VARCHAR(30) NOT NULL,
  TIID_CODIGO  INTEGER,
  CONSTRAINT PK_TIPO_ID PRIMARY KEY (TIID_COD)
);

-- ------------------------------------------------------------------ countries and cities
CREATE TABLE PAISES (
  PAIS_ID   VARCHAR(3)  NOT NULL,
  PAIS_NOM  VARCHAR(60) NOT NULL,
  CONSTRAINT PK_PAISES PRIMARY KEY (PAIS_ID)
);

-- CIUD_FLETE: freight per kilogram to the city; CIUD_FLEMIN: the least freight charged.
CREATE TABLE CIUDADES (
  CIUD_COD     VARCHAR(5)  NOT NULL,
  CIUD_NOM     VARCHAR(60),
  CIUD_FLETE   NUMERIC(15,4) DEFAULT 0,
  CIUD_FLEMIN  NUMERIC(15,2) DEFAULT 0,
  CIUD_ACTIVA  CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_CIUDADES PRIMARY KEY (CIUD_COD)
);
CREATE INDEX IX_CIUDADES_NOM ON CIUDADES (CIUD_NOM);

CREATE TABLE BARRIOS (
  CIUD_COD     VARCHAR(5)   NOT NULL,
  BARR_ID      INTEGER      NOT NULL,
  BARR_NOMBRE  VARCHAR(100),
  CONSTRAINT PK_BARRIOS PRIMARY KEY (CIUD_COD, BARR_ID),
  CONSTRAINT FK_BARRIOS_CIUDAD FOREIGN KEY (CIUD_COD)
    REFERENCES CIUDADES (CIUD_COD) ON DELETE CASCADE ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ supplier groups
-- Default accounts proposed for the suppliers of the group.
CREATE TABLE GRUPOS_PROVEEDORES (
  GRPR_COD       VARCHAR(2)  NOT NULL,
  GRPR_NOM       VARCHAR(60) NOT NULL,
  GRPR_CTAPROV   VARCHAR(20),
  GRPR_CTARTFTE  VARCHAR(20),
  GRPR_CTARTIVA  VARCHAR(20),
  GRPR_CTARTICA  VARCHAR(20),
  CONSTRAINT PK_GRUPOS_PROVEEDORES PRIMARY KEY (GRPR_COD)
);

-- ------------------------------------------------------------------ third parties
-- TERC_ESTADO "S" active, "N" inactive. Roles: TERC_CLIE customer, TERC_PROV supplier,
-- TERC_EMPL employee, TERC_CONDUCTOR driver, TERC_ADMINI administrator, TERC_TRANS
-- carrier, TERC_DEPOS bonded warehouse. TERC_CIU copies the chosen city's CIUD_NOM.
-- TERC_NITCONTA / TERC_DVDIAN: the identification reported to the tax authority.
-- TERC_CONCSH: 1 services, 2 goods, 3 goods and services, 4 for third parties, 5 fixed
-- assets.
CREATE TABLE TERCEROS (
  TERC_NIT            VARCHAR(20) NOT NULL,
  TERC_DV             VARCHAR(2),
  TERC_TIPOID         CHAR(1),
  TERC_NOM            VARCHAR(60) NOT NULL,
  TERC_NOMBRE1        VARCHAR(60),
  TERC_NOMBRE2        VARCHAR(60),
  TERC_APELLIDO1      VARCHAR(60),
  TERC_APELLIDO2      VARCHAR(60),
  TERC_CLIE           CHAR(1) DEFAULT 'N',
  TERC_PROV           CHAR(1) DEFAULT 'N',
  TERC_EMPL           CHAR(1) DEFAULT 'N',
  TERC_CONDUCTOR      CHAR(1) DEFAULT 'N',
  TERC_ESTADO         CHAR(1) DEFAULT 'S',
  TERC_DIR            VARCHAR(60),
  CIUD_COD            VARCHAR(5),
  TERC_CIU            VARCHAR(60),
  PAIS_ID             VARCHAR(3),
  TERC_TEL            VARCHAR(40),
  TERC_FAX            VARCHAR(25),
  TERC_CEL            VARCHAR(25),
  TERC_EMAIL          VARCHAR(100),
  TERC_CONTACTO       VARCHAR(60),
  TERC_ANIV           DATE,
  TERC_OBS            BLOB SUB_TYPE TEXT,
  TERC_NITCONTA       VARCHAR(20),
  TERC_DVDIAN         VARCHAR(1),
  TERC_ACTIVIDAD      VARCHAR(4),
  TERC_EXENTO         CHAR(1) DEFAULT 'N',
  TERC_SIMPLIFICA     CHAR(1) DEFAULT 'N',
  TERC_CONCSH         SMALLINT,
  TERC_CTACLIENTE     VARCHAR(20),
  TERC_CTARTFTE       VARCHAR(20),
  TERC_CTAVENTA       VARCHAR(20),
  TERC_CTARTIVA       VARCHAR(20),
  TERC_CTARTICA       VARCHAR(20),
  TERC_CTARCREE       VARCHAR(20),
  TERC_CTAPROV        VARCHAR(20),
  TERC_CTAEMPL        VARCHAR(20),
  TERC_CTACLIENIIF    VARCHAR(20),
  TERC_CTAPROVNIIF    VARCHAR(20),
  TERC_CTARFTENIIF    VARCHAR(20),
  TERC_CTARIVANIIF    VARCHAR(20),
  TERC_CTARICANIIF    VARCHAR(20),
  TERC_CTARCREENIIF   VARCHAR(20),
  TERC_CTAVTANIIF     VARCHAR(20),
  TERC_USUARIO        VARCHAR(10),
  TERC_ADMINI         CHAR(1) DEFAULT 'N',
  TERC_TRANS          CHAR(1) DEFAULT 'N',
  TERC_DEPOS          CHAR(1) DEFAULT 'N',
  TERC_LICVEN         DATE,
  TERC_CATEGORIA      VARCHAR(20),
  TERC_BARRIO         VARCHAR(60),
  CONSTRAINT PK_TERCEROS PRIMARY KEY (TERC_NIT),
  CONSTRAINT FK_TERCEROS_TIPOID FOREIGN KEY (TERC_TIPOID) REFERENCES TIPO_ID (TIID_COD),
  CONSTRAINT FK_TERCEROS_CIUDAD FOREIGN KEY (CIUD_COD) REFERENCES CIUDADES (CIUD_COD),
  CONSTRAINT FK_TERCEROS_PAIS FOREIGN KEY (PAIS_ID) REFERENCES PAISES (PAIS_ID)
);
CREATE INDEX IX_TERCEROS_NOM ON TERCEROS (TERC_NOM);

-- ------------------------------------------------------------------ suppliers
-- Withholding rates (income tax, VAT, municipal tax, CREE); PROV_RTFTEBASE and
-- PROV_RTICABASE are the least bases of the income-tax and municipal-tax withholdings.
-- PROV_SIMPLIFICADO "S": the supplier belongs to the simplified VAT regime.
CREATE TABLE PROVEEDORES (
  TERC_NIT          VARCHAR(20) NOT NULL,
  GRPR_COD          VARCHAR(2)  NOT NULL,
  PROV_COD          VARCHAR(15),
  PROV_CODIGOINT    VARCHAR(15),
  PROV_VENDEDOR     VARCHAR(60),
  PROV_CARTERA      VARCHAR(60),
  PROV_DIASPAGO     SMALLINT,
  PROV_DTO          NUMERIC(15,4) DEFAULT 0,
  PROV_CONTADO      CHAR(1) DEFAULT 'N',
  PROV_DIASE        SMALLINT,
  PROV_CODENTREGA   BLOB SUB_TYPE TEXT,
  PROV_RETEFTE      NUMERIC(15,4) DEFAULT 0,
  PROV_RTFTEBASE    NUMERIC(15,2) DEFAULT 0,
  PROV_RTEIVA       NUMERIC(15,4) DEFAULT 0,
  PROV_RTEICA       NUMERIC(15,4) DEFAULT 0,
  PROV_RTICABASE    NUMERIC(15,2) DEFAULT 0,
  PROV_RTCREE       NUMERIC(15,4) DEFAULT 0,
  PROV_SIMPLIFICADO CHAR(1) DEFAULT 'N',
  PROV_EXENTO       CHAR(1) DEFAULT 'N',
  PROV_FOMENTO      CHAR(1) DEFAULT 'N',
  PROV_CTAPAGAR     VARCHAR(20),
  PROV_CTARTFTE     VARCHAR(20),
  PROV_CTARTIVA     VARCHAR(20),
  PROV_CTARTICA     VARCHAR(20),
  PROV_CTACAUSA     VARCHAR(20),
  PROV_CTARTCREE    VARCHAR(20),
  PROV_USUARIO      VARCHAR(10),
  CONSTRAINT PK_PROVEEDORES PRIMARY KEY (TERC_NIT),
  CONSTRAINT FK_PROVEEDORES_TERCERO FOREIGN KEY (TERC_NIT)
    REFERENCES TERCEROS (TERC_NIT) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_PROVEEDORES_GRUPO FOREIGN KEY (GRPR_COD) REFERENCES GRUPOS_PROVEEDORES (GRPR_COD)
);

-- ------------------------------------------------------------------ collectors
-- COBR_ESTADO "S" active. The customer subsystem adds its own columns (ALTER TABLE).
CREATE TABLE COBRADORES (
  COBR_COD        INTEGER NOT NULL,
  COBR_NOM        VARCHAR(60),
  COBR_ESTADO     CHAR(1) DEFAULT 'S',
  COBR_DIRECCION  VARCHAR(60),
  COBR_TELEFONOS  VARCHAR(40),
  SUCU_ID         INTEGER DEFAULT 0,
  CONSTRAINT PK_COBRADORES PRIMARY KEY (COBR_COD)
);

-- ------------------------------------------------------------------ customers
-- The customer row with the columns the third-party services read; the customer
-- subsystem extends it (ALTER TABLE) and adds its keys to vendors, collectors and
-- discount schemes. CLIE_ESTADO "A" active, "I" inactive, anything else blocked.
-- CLIE_COD is the customer's code (the tax id when created from the third-party
-- windows); CLIE_DSCTO names a discount scheme (DESCUENTOS, 124_precios.sql).
CREATE TABLE CLIENTES (
  TERC_NIT        VARCHAR(20) NOT NULL,
  CLIE_COD        VARCHAR(20),
  CLIE_ESTADO     CHAR(1) DEFAULT 'A',
  CLIE_RTEFTE     NUMERIC(15,4) DEFAULT 0,
  CLIE_RTEIVA     NUMERIC(15,4) DEFAULT 0,
  CLIE_RTEICA     NUMERIC(15,4) DEFAULT 0,
  CLIE_RTCREE     NUMERIC(15,4) DEFAULT 0,
  CLIE_RTFTEBASE  NUMERIC(15,2) DEFAULT 0,
  CLIE_DTOMAX     NUMERIC(15,4) DEFAULT 0,
  CLIE_CUPO       NUMERIC(15,2),
  CLIE_DSCTO      INTEGER,
  VEND_COD        INTEGER DEFAULT 0,
  COBR_COD        INTEGER,
  -- ------------------------------------------------------------------ customer row
  ZONA_ID             VARCHAR(3),
  SUBZ_COD            VARCHAR(3),
  SUCU_ID             INTEGER,
  CLIE_CANAL          INTEGER,
  CLIE_SUBCANAL       INTEGER,
  GRCA_COD            INTEGER,
  CLIE_RUTA           INTEGER,
  CLIE_SECUENCIALL    SMALLINT,
  CLIE_SECUENCIAV     SMALLINT,
  CLIE_SECUENCIAE     SMALLINT,
  CLIE_CODOBL         CHAR(1) DEFAULT 'N',
  CLIE_DETALLE        CHAR(1) DEFAULT 'N',
  LIPR_COD            INTEGER,
  CLIE_CALIFICA       SMALLINT,
  CLIE_FECHA          DATE,
  CLIE_DIAS           INTEGER,
  CLIE_DIASBLOQ       INTEGER,
  CLIE_ANIV           DATE,
  CLIE_FPAGO          SMALLINT DEFAULT 0,
  CLIE_ULTVTA         DATE,
  CLIE_RESALTAR       CHAR(1) DEFAULT 'N',
  CLIE_INSTCARTERA    VARCHAR(255),
  CLIE_CONTADO        CHAR(1) DEFAULT 'N',
  CLIE_RTICABASE      NUMERIC(15,2) DEFAULT 0,
  CLIE_EXENTO         CHAR(1) DEFAULT 'N',
  CLIE_CAMPO1         VARCHAR(60),
  CLIE_CAMPO2         VARCHAR(60),
  CLIE_CAMPO3         VARCHAR(60),
  CLIE_MONTO1         NUMERIC(15,2),
  CLIE_MONTO2         NUMERIC(15,2),
  CLIE_CHECK1         CHAR(1) DEFAULT 'N',
  CLIE_CHECK2         CHAR(1) DEFAULT 'N',
  CLIE_CHECK3         CHAR(1) DEFAULT 'N',
  CLIE_CHECK4         CHAR(1) DEFAULT 'N',
  CLIE_CHECK5         CHAR(1) DEFAULT 'N',
  CLIE_CHECK6         CHAR(1) DEFAULT 'N',
  CLIE_FOTO           BLOB SUB_TYPE BINARY,
  CLIE_INSTRUCCIONES  VARCHAR(255),
  CLIE_DIRE           VARCHAR(60),
  CLIE_BARRIOE        VARCHAR(60),
  CLIE_CODBARRIO      INTEGER,
  CLIE_CODBARRIOE     INTEGER,
  CLIE_PEDIDOS        VARCHAR(255),
  CLIE_MAILCART       VARCHAR(100),
  CLIE_USUARIO        VARCHAR(10),
  CLIE_FACC           INTEGER,
  CLIE_LLAMADA        INTEGER DEFAULT 0,
  CLIE_VISITA         INTEGER DEFAULT 0,
  CLIE_ENTREGA        INTEGER DEFAULT 0,
  CLIE_VALORMES       NUMERIC(15,2),
  CLIE_BARRIO         VARCHAR(60),
  CLIE_LNGT           NUMERIC(9,4),
  CLIE_LATI           NUMERIC(9,4),
  CONSTRAINT PK_CLIENTES PRIMARY KEY (TERC_NIT),
  CONSTRAINT FK_CLIENTES_TERCERO FOREIGN KEY (TERC_NIT)
    REFERENCES TERCEROS (TERC_NIT) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX IX_CLIENTES_ZONA ON CLIENTES (ZONA_ID, SUBZ_COD);
CREATE INDEX IX_CLIENTES_VENDEDOR ON CLIENTES (VEND_COD);
CREATE INDEX IX_CLIENTES_COBRADOR ON CLIENTES (COBR_COD);
CREATE INDEX IX_CLIENTES_CANAL ON CLIENTES (CLIE_CANAL, CLIE_SUBCANAL);
CREATE INDEX IX_CLIENTES_GRUPO ON CLIENTES (GRCA_COD);
CREATE INDEX IX_CLIENTES_RUTA ON CLIENTES (CLIE_RUTA);

-- ------------------------------------------------------------------ stored documents
-- PDF files kept for a third party; TEDO_ARCHIVO holds the file itself. They refuse
-- the third party's delete (see the head of this file).
CREATE TABLE TERCERO_DOCUMENTOS (
  TERC_NIT      VARCHAR(20)  NOT NULL,
  TEDO_ITEM     INTEGER      NOT NULL,
  TEDO_NOMBRE   VARCHAR(255),
  TEDO_ARCHIVO  BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_TERCERO_DOCUMENTOS PRIMARY KEY (TERC_NIT, TEDO_ITEM),
  CONSTRAINT FK_TERCERO_DOCUMENTOS_TERCERO FOREIGN KEY (TERC_NIT)
    REFERENCES TERCEROS (TERC_NIT) ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ foreign trade
-- International carriers: a third party's carrier row, named by the third party's name.
-- The foreign-trade subsystem adds its columns (ALTER TABLE).
CREATE TABLE TRANSPORTADORES_INTERNAC (
  TERC_NIT  VARCHAR(20) NOT NULL,
  CONSTRAINT PK_TRANSPORTADORES_INTERNAC PRIMARY KEY (TERC_NIT),
  CONSTRAINT FK_TRANSPORTADORES_INT_TERC FOREIGN KEY (TERC_NIT)
    REFERENCES TERCEROS (TERC_NIT) ON DELETE CASCADE ON UPDATE CASCADE
);

-- Bonded warehouses: the warehouse's code before the customs authority, its name and
-- the third party that runs it (one may run several).
CREATE TABLE DEPOSITOS (
  DEPO_COD     VARCHAR(10) NOT NULL,
  DEPO_NOMBRE  VARCHAR(60),
  TERC_NIT     VARCHAR(20) NOT NULL,
  CONSTRAINT PK_DEPOSITOS PRIMARY KEY (DEPO_COD),
  CONSTRAINT FK_DEPOSITOS_TERCERO FOREIGN KEY (TERC_NIT)
    REFERENCES TERCEROS (TERC_NIT) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX IX_DEPOSITOS_NIT ON DEPOSITOS (TERC_NIT);

-- ------------------------------------------------------------------ fixed rows
UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('J', 'NIT persona jurídica', 31) MATCHING (TIID_COD);

UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('C', 'Cédula de ciudadanía', 13) MATCHING (TIID_COD);
UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('E', 'Cédula de extranjería', 22) MATCHING (TIID_COD);
UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('T', 'Tarjeta de identidad', 12) MATCHING (TIID_COD);
UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('R', 'Registro civil', 11) MATCHING (TIID_COD);
UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('P', 'Pasaporte', 41) MATCHING (TIID_COD);
UPDATE OR INSERT INTO TIPO_ID (TIID_COD, TIID_NOM, TIID_CODIGO) VALUES ('X', 'Identificación extranjera', 42) MATCHING (TIID_COD);
UPDATE OR INSERT INTO PAISES (PAIS_ID, PAIS_NOM) VALUES ('169', 'Colombia') MATCHING (PAIS_ID);
UPDATE OR INSERT INTO GRUPOS_PROVEEDORES (GRPR_COD, GRPR_NOM) VALUES ('01', 'Proveedores generales') MATCHING (GRPR_COD);

-- ------------------------------------------------------------------ settings
-- The third-party windows' and services' settings with their usual values; a company
-- changes them in CONFIGURACION. Flags are on only with "SI".
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CONTABILIDAD', 'TERCEROS', 'PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- "NO": the tax id takes up to fifteen digits and its check digit is computed
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CONTABILIDAD', 'TERCEROS', 'PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- a CIUD_COD; empty: none proposed
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CONTABILIDAD', 'TERCEROS', 'CODIGO DE CIUDAD A SUGERIR', '') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- the GRPR_COD of a supplier row created from the third-party windows
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('CONTABILIDAD', 'TERCEROS', 'CODIGO DE GRUPO PROVEEDORES', '01') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- a number: the VAT-withholding rate of a simplified-regime supplier
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('COMPRAS', 'FACTURAS', 'PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO', '15') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

-- ------------------------------------------------------------------ field captions
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TERC_NOM', 'Razón social') MATCHING (NOMBRE);

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TERC_TIPOID', 'Tipo de identificación') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TIID_COD', 'Código del tipo de identificación') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TIID_NOM', 'Nombre del tipo de identificación') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PAIS_ID', 'País') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PAIS_NOM', 'Nombre del país') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CIUD_COD', 'Ciudad') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('BARR_ID', 'Código del barrio') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('GRPR_COD', 'Grupo de proveedores') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('GRPR_NOM', 'Nombre del grupo') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('TEDO_ITEM', 'Número del documento') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('COBR_COD', 'Cobrador') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('DEPO_COD', 'Código del depósito') MATCHING (NOMBRE);
COMMIT;

-- The tax ids whose audit row this transaction wrote (TERCEROS_AIUD, CLIENTES_AIU_AUDITORIA):
-- a row per third party, however many one transaction writes.
CREATE GLOBAL TEMPORARY TABLE TERCEROS_AUDITADOS (
  TERC_NIT  VARCHAR(20) NOT NULL,
  CONSTRAINT PK_TERCEROS_AUDITADOS PRIMARY KEY (TERC_NIT)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- ------------------------------------------------------------------ triggers and procedures

-- Empty codes become NULL; a missing state is active and a missing role flag "N" (a
-- client dataset sends every column, NULL for those the window left alone).
CREATE TRIGGER TERCEROS_BIU FOR TERCEROS
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.TERC_TIPOID = NULLIF(NEW.TERC_TIPOID, '');
  NEW.CIUD_COD = NULLIF(NEW.CIUD_COD, '');
  NEW.PAIS_ID = NULLIF(NEW.PAIS_ID, '');
  IF (NEW.TERC_ESTADO IS NULL OR NEW.TERC_ESTADO = '') THEN
    NEW.TERC_ESTADO = 'S';
  IF (NEW.TERC_CLIE IS NULL OR NEW.TERC_CLIE = '') THEN
    NEW.TERC_CLIE = 'N';
  IF (NEW.TERC_PROV IS NULL OR NEW.TERC_PROV = '') THEN
    NEW.TERC_PROV = 'N';
  IF (NEW.TERC_EMPL IS NULL OR NEW.TERC_EMPL = '') THEN
    NEW.TERC_EMPL = 'N';
  IF (NEW.TERC_CONDUCTOR IS NULL OR NEW.TERC_CONDUCTOR = '') THEN
    NEW.TERC_CONDUCTOR = 'N';
END^

-- Audit rows of third parties: type 102, the tax id. An insert or update row marks the
-- tax id in TERCEROS_AUDITADOS for the rest of the transaction, so that the change of the
-- customer row saved with it adds no second row (CLIENTES_AIU_AUDITORIA).
CREATE TRIGGER TERCEROS_AIUD FOR TERCEROS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (INSERTING) THEN
    INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (102, 0, 'I', NEW.TERC_NIT);
  ELSE IF (UPDATING) THEN
    INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (102, 0, 'U', NEW.TERC_NIT);
  ELSE
    INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (102, 0, 'D', OLD.TERC_NIT);
  IF (NOT DELETING) THEN
    UPDATE OR INSERT INTO TERCEROS_AUDITADOS (TERC_NIT) VALUES (NEW.TERC_NIT) MATCHING (TERC_NIT);
END^

-- A document inserted without an item (NULL or 0) takes the tax id's highest + 1.
CREATE TRIGGER TERCERO_DOCUMENTOS_BI FOR TERCERO_DOCUMENTOS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.TEDO_ITEM IS NULL OR NEW.TEDO_ITEM = 0) THEN
    NEW.TEDO_ITEM = COALESCE((SELECT MAX(TEDO_ITEM) FROM TERCERO_DOCUMENTOS WHERE TERC_NIT = NEW.TERC_NIT), 0) + 1;
END^

-- EXISTE_TERCERO (NIT): OK "S" when an active third party (TERC_ESTADO "S") has the tax
-- id, else "N". Always one row.
CREATE OR ALTER PROCEDURE EXISTE_TERCERO (NIT VARCHAR(20))
RETURNS (OK CHAR(1))
AS
BEGIN
  OK = 'N';
  IF (EXISTS (SELECT 1 FROM TERCEROS WHERE TERC_NIT = :NIT AND TERC_ESTADO = 'S')) THEN
    OK = 'S';
  SUSPEND;
END^

SET TERM ; ^
