-- Company database, master data: what a supplier carries (its articles with its own
-- codes and costs, its ratings against the rating criteria) and the commitments made
-- with suppliers, with the procedures that read them.
--
-- Keys and deletes:
-- * A supplier's article and rating rows go with its PROVEEDORES row (and so with the
--   third party, 101_terceros.sql); a supplier's article row also goes with the article.
-- * A rating criterion in use cannot be deleted.
-- * COPR_NIT is not a foreign key: a commitment may name a third party that is not (or
--   no longer) a supplier.
--
-- Tables, what they hold and who writes them:
-- * PROVEEDOR_ARTICULO: a supplier's articles with its codes and costs; written by
--   TFartxprov (and the import it runs, importe_artprov.cpp) and TFNuevoarti; the
--   triggers of purchase invoice, delivery, order and quotation lines keep the cost
--   current (ACTUALICE_COSTO_PROVEEDOR).
-- * CRITERIOS_PROVEEDOR, PROVEEDOR_CALIFICACION: the rating criteria and a supplier's
--   ratings; written by Tfcriteriosprv and Tfcalificaprov.
-- * COMPROMISOS_PROV: commitments with suppliers; written by Tfcompromisoprov;
--   Tfbusccomproprv marks one done or deletes it.

-- ------------------------------------------------------------------ articles per supplier
-- PVAR_COD the supplier's own code for the article; PVAR_COSTO its cost of one base unit
-- at PVAR_FECHA (purchase documents keep the row current), PVAR_TRM the exchange rate of
-- that cost (1 for a cost in the local currency).
CREATE TABLE PROVEEDOR_ARTICULO (
  TERC_NIT    VARCHAR(20) NOT NULL,
  ARTI_COD    VARCHAR(15) NOT NULL,
  PVAR_COD    VARCHAR(15),
  PVAR_DES    VARCHAR(60),
  PVAR_COSTO  NUMERIC(15,2) DEFAULT 0,
  PVAR_FECHA  DATE,
  PVAR_TRM    NUMERIC(15,2) DEFAULT 1,
  CONSTRAINT PK_PROVEEDOR_ARTICULO PRIMARY KEY (TERC_NIT, ARTI_COD),
  CONSTRAINT FK_PROVEEDOR_ARTICULO_PROV FOREIGN KEY (TERC_NIT)
    REFERENCES PROVEEDORES (TERC_NIT) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_PROVEEDOR_ARTICULO_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX IX_PROVEEDOR_ARTICULO_ART ON PROVEEDOR_ARTICULO (ARTI_COD, PVAR_FECHA);

-- ------------------------------------------------------------------ rating
-- CIPR_PESO: the criterion's weight in percent; a supplier's rating is the sum of its
-- ratings (0 to 100) times the weights over 100 (CALIFICACION_PROV).
CREATE TABLE CRITERIOS_PROVEEDOR (
  CIPR_COD     INTEGER NOT NULL,
  CIPR_NOMBRE  VARCHAR(60),
  CIPR_PESO    NUMERIC(15,4) DEFAULT 0,
  CONSTRAINT PK_CRITERIOS_PROVEEDOR PRIMARY KEY (CIPR_COD)
);

-- One rating per supplier and criterion.
CREATE TABLE PROVEEDOR_CALIFICACION (
  TERC_NIT       VARCHAR(20) NOT NULL,
  CRPR_COD       INTEGER     NOT NULL,
  PRCA_CALIFICA  NUMERIC(15,4),
  PRCA_FECHA     DATE,
  PRCA_USUARIO   VARCHAR(10),
  PRCA_OBS       BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_PROVEEDOR_CALIFICACION PRIMARY KEY (TERC_NIT, CRPR_COD),
  CONSTRAINT CK_PROVEEDOR_CALIFICACION CHECK (PRCA_CALIFICA BETWEEN 0 AND 100),
  CONSTRAINT FK_PROVEEDOR_CALIFICACION_PROV FOREIGN KEY (TERC_NIT)
    REFERENCES PROVEEDORES (TERC_NIT) ON DELETE CASCADE ON UPDATE CASCADE,
  CONSTRAINT FK_PROVEEDOR_CALIFICACION_CRIT FOREIGN KEY (CRPR_COD)
    REFERENCES CRITERIOS_PROVEEDOR (CIPR_COD) ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ commitments
-- COPR_CUMPLIDO "S" done, "N" pending; COPR_RECORDAR the date to be reminded of it.
CREATE TABLE COMPROMISOS_PROV (
  COPR_ID         INTEGER NOT NULL,
  COPR_FECHA      DATE,
  COPR_NIT        VARCHAR(20),
  COPR_ASUNTO     VARCHAR(255),
  COPR_ENCARGADO  VARCHAR(60),
  COPR_CUMPLIDO   CHAR(1) DEFAULT 'N',
  COPR_RECORDAR   DATE,
  CONSTRAINT PK_COMPROMISOS_PROV PRIMARY KEY (COPR_ID)
);
CREATE INDEX IX_COMPROMISOS_PROV_NIT ON COMPROMISOS_PROV (COPR_NIT, COPR_FECHA);

CREATE GENERATOR GEN_COMPROMISOS;

-- ------------------------------------------------------------------ field captions
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CIPR_COD', 'Código del criterio') MATCHING (NOMBRE);

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CRPR_COD', 'Criterio') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PRCA_CALIFICA', 'Calificación') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('COPR_ID', 'Número del compromiso') MATCHING (NOMBRE);
COMMIT;

SET TERM ^ ;

-- ------------------------------------------------------------------ triggers and procedures

-- A rating written without date or user gets today and the connected user (cut to the
-- column's ten characters).
CREATE TRIGGER PROVEEDOR_CALIFICACION_BIU FOR PROVEEDOR_CALIFICACION
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (NEW.PRCA_FECHA IS NULL) THEN
    NEW.PRCA_FECHA = CURRENT_DATE;
  IF (NEW.PRCA_USUARIO IS NULL OR NEW.PRCA_USUARIO = '') THEN
    NEW.PRCA_USUARIO = SUBSTRING(UPPER(CURRENT_USER) FROM 1 FOR 10);
  ELSE
    NEW.PRCA_USUARIO = UPPER(NEW.PRCA_USUARIO);
END^

-- A commitment inserted without an id (NULL or 0) takes the next one.
CREATE TRIGGER COMPROMISOS_PROV_BI FOR COMPROMISOS_PROV
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.COPR_ID IS NULL OR NEW.COPR_ID = 0) THEN
    NEW.COPR_ID = GEN_ID(GEN_COMPROMISOS, 1);
  IF (NEW.COPR_CUMPLIDO IS NULL OR NEW.COPR_CUMPLIDO = '') THEN
    NEW.COPR_CUMPLIDO = 'N';
END^

-- COSTO_PROVEEDOR (NIT, ARTICULO, FECHA): COSTO, the supplier's cost of one base unit of
-- the article as registered in PROVEEDOR_ARTICULO, when that cost is dated on or before
-- FECHA. No row when the pair has no cost of that date (none, or an undated one).
CREATE OR ALTER PROCEDURE COSTO_PROVEEDOR (NIT VARCHAR(20), ARTICULO VARCHAR(15), FECHA DATE)
RETURNS (COSTO NUMERIC(15,2))
AS
BEGIN
  FOR SELECT PVAR_COSTO FROM PROVEEDOR_ARTICULO
       WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO AND PVAR_FECHA <= :FECHA
      INTO :COSTO
  DO
    SUSPEND;
END^

-- CODIGO_ARTICULO_PROVEEDOR (ARTICULO): CODPROV, the supplier's code (PVAR_COD) of the
-- article's newest supplier row: latest PVAR_FECHA (undated rows last), then the lowest
-- tax id. Always one row; "" when the article has no supplier row.
CREATE OR ALTER PROCEDURE CODIGO_ARTICULO_PROVEEDOR (ARTICULO VARCHAR(15))
RETURNS (CODPROV VARCHAR(15))
AS
BEGIN
  CODPROV = NULL;
  SELECT FIRST 1 PVAR_COD FROM PROVEEDOR_ARTICULO
   WHERE ARTI_COD = :ARTICULO
   ORDER BY PVAR_FECHA DESC NULLS LAST, TERC_NIT
    INTO :CODPROV;
  CODPROV = COALESCE(CODPROV, '');
  SUSPEND;
END^

-- CALIFICACION_PROV (NIT): CALIFICA, the sum over the supplier's ratings of
-- PRCA_CALIFICA x CIPR_PESO / 100, to four decimals, halves to the even neighbour; 0
-- without ratings. Always one row. (The sum of the products is exact with eight
-- decimals; rounding it to two and then dividing by 100 is the four-decimal rounding of
-- the quotient, without a truncated intermediate.)
CREATE OR ALTER PROCEDURE CALIFICACION_PROV (NIT VARCHAR(20))
RETURNS (CALIFICA NUMERIC(15,4))
AS
  DECLARE VARIABLE SUMA NUMERIC(18,8);
BEGIN
  SELECT SUM(C.PRCA_CALIFICA * K.CIPR_PESO)
    FROM PROVEEDOR_CALIFICACION C
    JOIN CRITERIOS_PROVEEDOR K ON K.CIPR_COD = C.CRPR_COD
   WHERE C.TERC_NIT = :NIT
    INTO :SUMA;
  CALIFICA = COALESCE(REDONDEE_PAR(SUMA, 2), 0) / 100;
  SUSPEND;
END^

-- BUSQUEDA_COMPROMISOS_PRV (NIT, TODOS): the supplier's commitments, by date (then id);
-- TODOS "S" every one, "N" only the pending ones (COPR_CUMPLIDO other than "S").
CREATE OR ALTER PROCEDURE BUSQUEDA_COMPROMISOS_PRV (NIT VARCHAR(20), TODOS CHAR(1))
RETURNS (
  ID         INTEGER,
  FECHA      DATE,
  ASUNTO     VARCHAR(255),
  ENCARGADO  VARCHAR(60),
  CUMPLIDO   CHAR(1),
  RECORDAR   DATE)
AS
BEGIN
  FOR SELECT COPR_ID, COPR_FECHA, COPR_ASUNTO, COPR_ENCARGADO, COPR_CUMPLIDO, COPR_RECORDAR
        FROM COMPROMISOS_PROV
       WHERE COPR_NIT = :NIT
         AND (:TODOS = 'S' OR COALESCE(COPR_CUMPLIDO, 'N') <> 'S')
       ORDER BY COPR_FECHA, COPR_ID
      INTO :ID, :FECHA, :ASUNTO, :ENCARGADO, :CUMPLIDO, :RECORDAR
  DO
    SUSPEND;
END^

-- REP_COMPROMISOS_PRV (NIT1, NIT2, FECHA1, FECHA2, CUMPLIDOS): the commitments of the
-- suppliers with tax ids from NIT1 to NIT2 dated from FECHA1 to FECHA2, by tax id and date
-- (then id); CUMPLIDOS "S" includes the done ones, "N" only the pending ones. NOMBRE is the
-- third party's name ("" when the tax id names none).
CREATE OR ALTER PROCEDURE REP_COMPROMISOS_PRV (NIT1 VARCHAR(20), NIT2 VARCHAR(20), FECHA1 DATE, FECHA2 DATE,
  CUMPLIDOS CHAR(1))
RETURNS (
  ID         INTEGER,
  NIT        VARCHAR(20),
  NOMBRE     VARCHAR(60),
  FECHA      DATE,
  ASUNTO     VARCHAR(255),
  ENCARGADO  VARCHAR(60),
  CUMPLIDO   CHAR(1),
  RECORDAR   DATE)
AS
BEGIN
  FOR SELECT C.COPR_ID, C.COPR_NIT, SUBSTRING(COALESCE(T.TERC_NOM, '') FROM 1 FOR 60), C.COPR_FECHA, C.COPR_ASUNTO,
             C.COPR_ENCARGADO, C.COPR_CUMPLIDO, C.COPR_RECORDAR
        FROM COMPROMISOS_PROV C
        LEFT JOIN TERCEROS T ON T.TERC_NIT = C.COPR_NIT
       WHERE C.COPR_NIT BETWEEN :NIT1 AND :NIT2
         AND C.COPR_FECHA BETWEEN :FECHA1 AND :FECHA2
         AND (:CUMPLIDOS = 'S' OR COALESCE(C.COPR_CUMPLIDO, 'N') <> 'S')
       ORDER BY C.COPR_NIT, C.COPR_FECHA, C.COPR_ID
      INTO :ID, :NIT, :NOMBRE, :FECHA, :ASUNTO, :ENCARGADO, :CUMPLIDO, :RECORDAR
  DO
    SUSPEND;
END^

SET TERM ; ^
