-- Company database, master data: points of sale, the price lists that apply to an
-- article, and the article search (CONSULTA_ARTICULOS_VTAS) with the structures the
-- triggers below keep for it.
--
-- Search structures (kept by triggers, never written by the program):
-- * ARTICULO_TRIGRAMA: the three-letter pieces of every blank-separated word of each
--   article's description, upper case, one row per distinct piece. Its index carries the
--   description and the code after the piece, so walking one piece's entries yields its
--   articles already in description order: a search never sorts.
-- * ARTICULO_RESUMEN: the article's row as the search shows it: a copy of the article's
--   columns the search reads (kept on every insert and update of the article), its VAT %
--   (kept when the rate's percentage changes), its lowest barcode, its stock over every
--   warehouse and date in the base unit (the ledger's sum, kept as the ledger changes)
--   and the date of its latest ledger row. A search reads one such row per article.
-- Both follow the article: they go with it and take a new code with it (cascades).
-- Only triggers/procedures write them: ARTICULO_AI_BUSQUEDA and ARTICULO_AU_BUSQUEDA
-- (both tables), BARRAS_ARTICULO_AIUD_BUSQUEDA, TARIFA_IVA_AU_BUSQUEDA and the ledger's
-- triggers with SALDOS_LLEGADA, SALDOS_MOVIMIENTO and RECONSTRUYA_SALDOS
-- (ARTICULO_RESUMEN).
--
-- PUNTO_VENTA, the points of sale: no window writes it.
--
-- Concurrency: every ledger row of an article updates that article's summary row, so two
-- transactions moving one article wait for each other (read committed, wait), as they
-- would on a document counter.

-- ------------------------------------------------------------------ points of sale
-- PTVT_BALPTO / PTVT_MONPTO: the scale barcode prefix and the points currency code;
-- PTVT_BALPOSP, PTVT_BALLONC: position and length of the weight in a scale barcode;
-- PTVT_BALFACTOR: the weight's divisor; PTVT_MODPREC "S": prices may be changed on sale.
-- SUCU_ID 0: no branch.
CREATE TABLE PUNTO_VENTA (
  PTVT_ID         INTEGER NOT NULL,
  BODE_COD        VARCHAR(2),
  PTVT_NOM        VARCHAR(60),
  PTVT_RESP       VARCHAR(60),
  CAJA_ID         INTEGER,
  PTVT_COLOR      VARCHAR(8),
  PREF_PRE        VARCHAR(4),
  TERC_NIT        VARCHAR(20),
  SUCU_ID         INTEGER DEFAULT 0,
  PTVT_BALPTO     VARCHAR(4),
  PTVT_BALPOSP    INTEGER,
  PTVT_BALLONC    INTEGER,
  PTVT_MONPTO     VARCHAR(4),
  PTVT_BALFACTOR  NUMERIC(15,4),
  PTVT_MODPREC    CHAR(1) DEFAULT 'N',
  PTVT_ACTIVO     CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_PUNTO_VENTA PRIMARY KEY (PTVT_ID),
  CONSTRAINT FK_PUNTO_VENTA_BODEGA FOREIGN KEY (BODE_COD) REFERENCES BODEGA (BODE_COD) ON UPDATE CASCADE
);

-- ------------------------------------------------------------------ search structures
CREATE TABLE ARTICULO_TRIGRAMA (
  ARTR_TRIGRAMA  CHAR(3)     NOT NULL,
  ARTI_DES       VARCHAR(60) NOT NULL,
  ARTI_COD       VARCHAR(15) NOT NULL,
  CONSTRAINT FK_ARTICULO_TRIGRAMA_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE UNIQUE INDEX IX_ARTICULO_TRIGRAMA ON ARTICULO_TRIGRAMA (ARTR_TRIGRAMA, ARTI_DES, ARTI_COD);

CREATE TABLE ARTICULO_RESUMEN (
  ARTI_COD       VARCHAR(15) NOT NULL,
  ARTI_DES       VARCHAR(60),
  ARTI_DESCORTA  VARCHAR(30),
  FAIN_COD       VARCHAR(2),
  GRIN_COD       VARCHAR(3),
  SGIN_COD       VARCHAR(3),
  MARC_COD       VARCHAR(3),
  ARTI_SUBM      VARCHAR(4),
  ARTI_INVIMA    VARCHAR(15),
  ARTI_UNIDAD    VARCHAR(8),
  ARTI_CLASE     CHAR(1),
  ESAR_COD       CHAR(1),
  TAIV_COD       INTEGER,
  ARRE_IVA       NUMERIC(15,4),
  ARRE_BARRAS    VARCHAR(15),
  ARRE_SALDO     NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ARRE_ULTIMA    DATE,
  -- The article's balance lock row moves onto its summary row.
  --
  -- Every change of an article's balances first wrote the article's SALDO_ARTICULO row (its
  -- latest day and last row applied), so that two writers of one article take turns. Every
  -- ledger row of an article also updates the article's ARTICULO_RESUMEN row (its stock and
  -- latest date, MOVIMIENTO_ARTICULO_AIUD_SALDO), so that row already serialises them: the
  -- latest day and last row applied now live there (ARRE_SALDIA, ARRE_SALCONS), and a
  -- ledger row writes one lock row fewer (one random page and one record version less per
  -- row). SALDO_ARTICULO goes; its figures are carried over first.
  --
  -- Objects replaced here, each with its whole body (only the lock row's place changes):
  -- SALDOS_MOVIMIENTO (596_saldos_rapidos.sql), SALDO_ARTICULO_REHAGA, RECONSTRUYA_SALDOS
  -- and ARTICULO_AUD_SALDOS (102_inventario_base.sql). The summary row follows a renamed
  -- or deleted article by its own cascade.
  ARRE_SALDIA DATE,
  ARRE_SALCONS INTEGER,
  -- The article's latest day figures ride on its summary row.
  --
  -- A ledger row after every row applied of its article (nearly every row of a document of
  -- today) carried the article's figures from the latest day row of SALDO_ARTICULO_DIA: a
  -- look-up and a record read on a random page of that table for each row. The summary row
  -- (ARTICULO_RESUMEN), which the same row already writes for its turn, now also holds the
  -- latest day's closing stock, average and last cost (ARRE_SALEXIST, ARRE_SALPROM,
  -- ARRE_SALUCOSTO: always those of the day row of ARRE_SALDIA, 0, 0 and NULL when the
  -- article has no day row). The turn's update computes the new figures from them and
  -- hands them back, and the day row is then written from them without being read first.
  -- SALDO_ARTICULO_DIA keeps every day as before, so every reader stays as it is.
  --
  -- The turn's update of such a row finds it by its condition (after the last row applied)
  -- in its WHERE, evaluated once, rather than in an IIF for each column; any other row
  -- takes its turn by a second, unchanging update.
  --
  -- Replaced, each with its whole body: SALDOS_LLEGADA (599_saldos_llegada_resumen.sql),
  -- SALDO_ARTICULO_REHAGA, SALDO_RESUMEN_FALTANTE and RECONSTRUYA_SALDOS
  -- (597_saldos_resumen.sql). Every other writer of the article's day rows goes through
  -- SALDO_ARTICULO_REHAGA, which leaves the summary row's figures those of its last day.
  ARRE_SALEXIST NUMERIC(18,4) DEFAULT 0 NOT NULL,
  ARRE_SALPROM DOUBLE PRECISION DEFAULT 0 NOT NULL,
  ARRE_SALUCOSTO NUMERIC(15,4),
  CONSTRAINT PK_ARTICULO_RESUMEN PRIMARY KEY (ARTI_COD),
  CONSTRAINT FK_ARTICULO_RESUMEN_ART FOREIGN KEY (ARTI_COD)
    REFERENCES ARTICULO (ARTI_COD) ON DELETE CASCADE ON UPDATE CASCADE
);
CREATE INDEX IX_ARTICULO_RESUMEN_BARRAS ON ARTICULO_RESUMEN (ARRE_BARRAS, ARTI_COD);

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PTVT_ID', 'Punto de venta') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PTVT_NOM', 'Nombre del punto de venta') MATCHING (NOMBRE);
COMMIT;

SET TERM ^ ;

-- ==================================================================== search words
-- TRIGRAMAS_TEXTO (TEXTO): the three-letter pieces of each blank-separated word of TEXTO
-- in upper case, in order, repeats included. A word shorter than three has none.
CREATE OR ALTER PROCEDURE TRIGRAMAS_TEXTO (TEXTO VARCHAR(254))
RETURNS (TRIGRAMA CHAR(3))
AS
  DECLARE VARIABLE T VARCHAR(254);
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE I INTEGER;
BEGIN
  T = UPPER(COALESCE(TEXTO, ''));
  N = CHAR_LENGTH(T);
  I = 1;
  WHILE (I <= N - 2) DO
  BEGIN
    TRIGRAMA = SUBSTRING(T FROM I FOR 3);
    IF (POSITION(' ' IN TRIGRAMA) = 0) THEN
      SUSPEND;
    I = I + 1;
  END
END^

-- PALABRA_BUSQUEDA (P): a search word as the search compares it: the text between the
-- "%" that wrap it (when it is wrapped), upper case; '' for NULL. Whatever stands between
-- the wrapping signs is literal text ("%", "_" and quotes included).
CREATE OR ALTER FUNCTION PALABRA_BUSQUEDA (P VARCHAR(254))
RETURNS VARCHAR(254)
AS
BEGIN
  IF (P IS NULL) THEN
    RETURN '';
  IF (CHAR_LENGTH(P) >= 2 AND LEFT(P, 1) = '%' AND RIGHT(P, 1) = '%') THEN
    P = SUBSTRING(P FROM 2 FOR CHAR_LENGTH(P) - 2);
  RETURN UPPER(P);
END^

-- ==================================================================== triggers
-- A new article: its summary row and its description's pieces.
CREATE TRIGGER ARTICULO_AI_BUSQUEDA FOR ARTICULO
ACTIVE AFTER INSERT POSITION 10
AS
BEGIN
  INSERT INTO ARTICULO_RESUMEN (ARTI_COD, ARTI_DES, ARTI_DESCORTA, FAIN_COD, GRIN_COD, SGIN_COD, MARC_COD, ARTI_SUBM,
                                ARTI_INVIMA, ARTI_UNIDAD, ARTI_CLASE, ESAR_COD, TAIV_COD, ARRE_IVA, ARRE_SALDO)
  VALUES (NEW.ARTI_COD, NEW.ARTI_DES, NEW.ARTI_DESCORTA, NEW.FAIN_COD, NEW.GRIN_COD, NEW.SGIN_COD, NEW.MARC_COD,
          NEW.ARTI_SUBM, NEW.ARTI_INVIMA, NEW.ARTI_UNIDAD, NEW.ARTI_CLASE, NEW.ESAR_COD, NEW.TAIV_COD,
          (SELECT TAIV_PORC FROM TARIFA_IVA WHERE TAIV_COD = NEW.TAIV_COD), 0);
  INSERT INTO ARTICULO_TRIGRAMA (ARTR_TRIGRAMA, ARTI_DES, ARTI_COD)
    SELECT DISTINCT TRIGRAMA, NEW.ARTI_DES, NEW.ARTI_COD FROM TRIGRAMAS_TEXTO(NEW.ARTI_DES);
END^

-- A changed article: the copy of its columns in its summary row (under the old code
-- while the cascade has not renamed it yet), and its description's pieces again when
-- the description changed. A changed code alone reaches both structures through their
-- cascades.
CREATE TRIGGER ARTICULO_AU_BUSQUEDA FOR ARTICULO
ACTIVE AFTER UPDATE POSITION 10
AS
BEGIN
  UPDATE ARTICULO_RESUMEN
     SET ARTI_DES = NEW.ARTI_DES, ARTI_DESCORTA = NEW.ARTI_DESCORTA, FAIN_COD = NEW.FAIN_COD,
         GRIN_COD = NEW.GRIN_COD, SGIN_COD = NEW.SGIN_COD, MARC_COD = NEW.MARC_COD, ARTI_SUBM = NEW.ARTI_SUBM,
         ARTI_INVIMA = NEW.ARTI_INVIMA, ARTI_UNIDAD = NEW.ARTI_UNIDAD, ARTI_CLASE = NEW.ARTI_CLASE,
         ESAR_COD = NEW.ESAR_COD, TAIV_COD = NEW.TAIV_COD,
         ARRE_IVA = (SELECT TAIV_PORC FROM TARIFA_IVA WHERE TAIV_COD = NEW.TAIV_COD)
   WHERE ARTI_COD = NEW.ARTI_COD OR ARTI_COD = OLD.ARTI_COD;
  IF (NEW.ARTI_DES IS DISTINCT FROM OLD.ARTI_DES) THEN
  BEGIN
    DELETE FROM ARTICULO_TRIGRAMA WHERE ARTI_COD = OLD.ARTI_COD OR ARTI_COD = NEW.ARTI_COD;
    INSERT INTO ARTICULO_TRIGRAMA (ARTR_TRIGRAMA, ARTI_DES, ARTI_COD)
      SELECT DISTINCT TRIGRAMA, NEW.ARTI_DES, NEW.ARTI_COD FROM TRIGRAMAS_TEXTO(NEW.ARTI_DES);
  END
END^

-- A rate's new percentage reaches the summary rows of its articles.
CREATE TRIGGER TARIFA_IVA_AU_BUSQUEDA FOR TARIFA_IVA
ACTIVE AFTER UPDATE POSITION 10
AS
BEGIN
  IF (NEW.TAIV_PORC IS DISTINCT FROM OLD.TAIV_PORC) THEN
    UPDATE ARTICULO_RESUMEN SET ARRE_IVA = NEW.TAIV_PORC WHERE TAIV_COD = NEW.TAIV_COD;
END^

-- The lowest barcode of the article(s) a barcode row names, before and after. When the
-- row only follows its article's new code (the article no longer has the old one), the
-- summary row follows it too and keeps its value.
CREATE TRIGGER BARRAS_ARTICULO_AIUD_BUSQUEDA FOR BARRAS_ARTICULO
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  IF (UPDATING AND NEW.ARTI_COD IS DISTINCT FROM OLD.ARTI_COD
      AND NOT EXISTS (SELECT 1 FROM ARTICULO WHERE ARTI_COD = OLD.ARTI_COD)) THEN
    EXIT;
  IF (INSERTING OR UPDATING) THEN
    UPDATE ARTICULO_RESUMEN
       SET ARRE_BARRAS = (SELECT MIN(COBA_COD) FROM BARRAS_ARTICULO WHERE ARTI_COD = NEW.ARTI_COD)
     WHERE ARTI_COD = NEW.ARTI_COD;
  IF (DELETING OR NEW.ARTI_COD IS DISTINCT FROM OLD.ARTI_COD) THEN
    UPDATE ARTICULO_RESUMEN
       SET ARRE_BARRAS = (SELECT MIN(COBA_COD) FROM BARRAS_ARTICULO WHERE ARTI_COD = OLD.ARTI_COD)
     WHERE ARTI_COD = OLD.ARTI_COD;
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

-- ==================================================================== price lists
-- LISTAS_ARTICULO (ARTICULO, FECHA, OPCION, TODAS, HORA, SUCURSAL): the price lists open
-- to the branch (a list of SUCU_ID 0 or empty is open to every branch; branch 0 sees
-- every list), by code. TODAS "S": all of them; otherwise only those with a price of the
-- article that are valid at the date and time: within LIPR_FECINI..LIPR_FECFIN, on its
-- weekday (LIPR_DIASEM 0 every day, 1 Sunday ... 7 Saturday) and within
-- LIPR_HORAINI..LIPR_HORAFIN (an empty bound does not limit). OPCION is not used (callers
-- pass 0). A NULL date or time means now.
CREATE OR ALTER PROCEDURE LISTAS_ARTICULO (
  ARTICULO  VARCHAR(15),
  FECHA     DATE,
  OPCION    INTEGER,
  TODAS     CHAR(1),
  HORA      TIME,
  SUCURSAL  INTEGER)
RETURNS (
  NOMLISTA  VARCHAR(30),
  CODLISTA  INTEGER)
AS
  DECLARE VARIABLE DIA SMALLINT;
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  HORA = COALESCE(HORA, CURRENT_TIME);
  SUCURSAL = COALESCE(SUCURSAL, 0);
  DIA = EXTRACT(WEEKDAY FROM FECHA) + 1;
  FOR SELECT L.LIPR_NOM, L.LIPR_COD
        FROM LISTA_PRECIOS L
       WHERE (:SUCURSAL = 0 OR COALESCE(L.SUCU_ID, 0) = 0 OR L.SUCU_ID = :SUCURSAL)
         AND (:TODAS = 'S'
              OR (EXISTS (SELECT 1 FROM PRECIOS_ARTICULO P WHERE P.LIPR_COD = L.LIPR_COD AND P.ARTI_COD = :ARTICULO)
                  AND (L.LIPR_FECINI IS NULL OR L.LIPR_FECINI <= :FECHA)
                  AND (L.LIPR_FECFIN IS NULL OR L.LIPR_FECFIN >= :FECHA)
                  AND (COALESCE(L.LIPR_DIASEM, 0) = 0 OR L.LIPR_DIASEM = :DIA)
                  AND (L.LIPR_HORAINI IS NULL OR L.LIPR_HORAINI <= :HORA)
                  AND (L.LIPR_HORAFIN IS NULL OR L.LIPR_HORAFIN >= :HORA)))
       ORDER BY L.LIPR_COD
      INTO :NOMLISTA, :CODLISTA
  DO
    SUSPEND;
END^

-- ==================================================================== article search
-- CONSULTA_ARTICULOS_VTAS (FECHA, INACTIVOS, MODULO, LISTA, PALABRA1, CUALQUIERA, OPCION,
-- PALABRA2, PALABRA3, PALABRA4, PALABRA5): the articles for the article search.
--
-- Words: each PALABRAn as PALABRA_BUSQUEDA reads it; an empty one ("" or "%%") counts
-- for nothing, and without words every article comes. A word matches when the column of
-- OPCION contains it, ignoring case: 0 the code, 1 the description (any other value too),
-- 2 the additional description ARTI_OBS, 3 any of the article's barcodes. CUALQUIERA "N":
-- every word must match; anything else: one is enough. INACTIVOS "C" leaves out the
-- inactive articles (ESAR_COD "I"). MODULO does not filter.
--
-- Rows come in the order of the search's order column, as they are found (no sort):
-- OPCION 0 by code; 1 and 2 by description, then code; 3 by REF, then code.
-- Columns: the article's codes and unit; REF its lowest barcode, or its short description
-- when FACTURACION / ARTICULOS / "MOSTRAR DESCRIPCION CORTA EN LUGAR DE CODIGO DE BARRAS EN
-- BUSQUEDA DE ARTICULOS" is "SI"; IVA its VAT %; EXISTEN its stock at FECHA (NULL: today)
-- over every warehouse in the base unit; PRECIO its PRAR_FIJO in LISTA (0 without one);
-- CLASE ARTI_CLASE; ESTADO ESAR_COD.
--
-- How the candidates are found: by description with a word of three letters or more
-- that every row must hold (every word must match, or there is one word), one walk over
-- the entries of the longest such word's first piece in ARTICULO_TRIGRAMA, joined by key
-- to the article's summary row and its price. When any of several words will do and all
-- have three letters or more, one walk per word's first piece, merged in order.
-- Otherwise, and for the other columns, a walk over every article in the order column's
-- index. The stock needs no ledger read unless the article moved after FECHA.
CREATE OR ALTER PROCEDURE CONSULTA_ARTICULOS_VTAS (
  FECHA       DATE,
  INACTIVOS   CHAR(1),
  MODULO      VARCHAR(20),
  LISTA       INTEGER,
  PALABRA1    VARCHAR(254),
  CUALQUIERA  CHAR(1),
  OPCION      INTEGER,
  PALABRA2    VARCHAR(254),
  PALABRA3    VARCHAR(254),
  PALABRA4    VARCHAR(254),
  PALABRA5    VARCHAR(254))
RETURNS (
  CODIGO    VARCHAR(20),
  DES       VARCHAR(60),
  REF       VARCHAR(30),
  FAMILIA   VARCHAR(3),
  GRUPO     VARCHAR(3),
  SUBG      VARCHAR(3),
  MARCA     VARCHAR(3),
  SUBMARCA  VARCHAR(4),
  INVIMA    VARCHAR(15),
  UNIDAD    VARCHAR(8),
  IVA       NUMERIC(15,2),
  EXISTEN   NUMERIC(18,4),
  PRECIO    NUMERIC(15,2),
  CLASE     CHAR(1),
  ESTADO    VARCHAR(30))
AS
  DECLARE VARIABLE W1 VARCHAR(254);
  DECLARE VARIABLE W2 VARCHAR(254);
  DECLARE VARIABLE W3 VARCHAR(254);
  DECLARE VARIABLE W4 VARCHAR(254);
  DECLARE VARIABLE W5 VARCHAR(254);
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE CORTAS SMALLINT;
  DECLARE VARIABLE TODAS SMALLINT;
  DECLARE VARIABLE MODO SMALLINT;
  DECLARE VARIABLE LARGA VARCHAR(254);
  DECLARE VARIABLE CORTA SMALLINT;
  DECLARE VARIABLE T1 CHAR(3);
  DECLARE VARIABLE T2 CHAR(3);
  DECLARE VARIABLE T3 CHAR(3);
  DECLARE VARIABLE T4 CHAR(3);
  DECLARE VARIABLE T5 CHAR(3);
  DECLARE VARIABLE TEXTO VARCHAR(60);
  DECLARE VARIABLE DESCORTA VARCHAR(30);
  DECLARE VARIABLE BARRAS VARCHAR(15);
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE ULTIMA DATE;
  DECLARE VARIABLE HALLADAS INTEGER;
  DECLARE VARIABLE VERIFICAR SMALLINT;

  -- Candidate codes in order when no single piece drives the search. MODO 2: the
  -- entries of pieces T1 to T5 merged (an empty piece has none); 0: every article in
  -- the order of OPCION.
  DECLARE PROCEDURE CANDIDATOS (MODO SMALLINT, OPCION INTEGER, CORTA SMALLINT,
                                T1 CHAR(3), T2 CHAR(3), T3 CHAR(3), T4 CHAR(3), T5 CHAR(3))
  RETURNS (C VARCHAR(15))
  AS
    DECLARE VARIABLE D1 VARCHAR(60);
    DECLARE VARIABLE D2 VARCHAR(60);
    DECLARE VARIABLE D3 VARCHAR(60);
    DECLARE VARIABLE D4 VARCHAR(60);
    DECLARE VARIABLE D5 VARCHAR(60);
    DECLARE VARIABLE K1 VARCHAR(15);
    DECLARE VARIABLE K2 VARCHAR(15);
    DECLARE VARIABLE K3 VARCHAR(15);
    DECLARE VARIABLE K4 VARCHAR(15);
    DECLARE VARIABLE K5 VARCHAR(15);
    DECLARE VARIABLE F1 SMALLINT = 1;
    DECLARE VARIABLE F2 SMALLINT = 1;
    DECLARE VARIABLE F3 SMALLINT = 1;
    DECLARE VARIABLE F4 SMALLINT = 1;
    DECLARE VARIABLE F5 SMALLINT = 1;
    DECLARE VARIABLE DM VARCHAR(60);
    DECLARE VARIABLE KM VARCHAR(15);
    DECLARE C1 CURSOR FOR (SELECT ARTI_DES, ARTI_COD FROM ARTICULO_TRIGRAMA WHERE ARTR_TRIGRAMA = :T1
                           ORDER BY ARTI_DES, ARTI_COD);
    DECLARE C2 CURSOR FOR (SELECT ARTI_DES, ARTI_COD FROM ARTICULO_TRIGRAMA WHERE ARTR_TRIGRAMA = :T2
                           ORDER BY ARTI_DES, ARTI_COD);
    DECLARE C3 CURSOR FOR (SELECT ARTI_DES, ARTI_COD FROM ARTICULO_TRIGRAMA WHERE ARTR_TRIGRAMA = :T3
                           ORDER BY ARTI_DES, ARTI_COD);
    DECLARE C4 CURSOR FOR (SELECT ARTI_DES, ARTI_COD FROM ARTICULO_TRIGRAMA WHERE ARTR_TRIGRAMA = :T4
                           ORDER BY ARTI_DES, ARTI_COD);
    DECLARE C5 CURSOR FOR (SELECT ARTI_DES, ARTI_COD FROM ARTICULO_TRIGRAMA WHERE ARTR_TRIGRAMA = :T5
                           ORDER BY ARTI_DES, ARTI_COD);
  BEGIN
    IF (MODO = 2) THEN
    BEGIN
      -- Each cursor walks one piece in (description, code) order; the smallest current
      -- entry goes out, and every cursor standing on that article moves on.
      OPEN C1; OPEN C2; OPEN C3; OPEN C4; OPEN C5;
      IF (T1 > '') THEN BEGIN FETCH C1 INTO :D1, :K1; F1 = IIF(ROW_COUNT = 0, 1, 0); END
      IF (T2 > '') THEN BEGIN FETCH C2 INTO :D2, :K2; F2 = IIF(ROW_COUNT = 0, 1, 0); END
      IF (T3 > '') THEN BEGIN FETCH C3 INTO :D3, :K3; F3 = IIF(ROW_COUNT = 0, 1, 0); END
      IF (T4 > '') THEN BEGIN FETCH C4 INTO :D4, :K4; F4 = IIF(ROW_COUNT = 0, 1, 0); END
      IF (T5 > '') THEN BEGIN FETCH C5 INTO :D5, :K5; F5 = IIF(ROW_COUNT = 0, 1, 0); END
      WHILE (F1 = 0 OR F2 = 0 OR F3 = 0 OR F4 = 0 OR F5 = 0) DO
      BEGIN
        KM = NULL;
        IF (F1 = 0) THEN BEGIN DM = D1; KM = K1; END
        IF (F2 = 0 AND (KM IS NULL OR D2 < DM OR (D2 = DM AND K2 < KM))) THEN BEGIN DM = D2; KM = K2; END
        IF (F3 = 0 AND (KM IS NULL OR D3 < DM OR (D3 = DM AND K3 < KM))) THEN BEGIN DM = D3; KM = K3; END
        IF (F4 = 0 AND (KM IS NULL OR D4 < DM OR (D4 = DM AND K4 < KM))) THEN BEGIN DM = D4; KM = K4; END
        IF (F5 = 0 AND (KM IS NULL OR D5 < DM OR (D5 = DM AND K5 < KM))) THEN BEGIN DM = D5; KM = K5; END
        C = KM;
        SUSPEND;
        IF (F1 = 0 AND K1 = KM) THEN BEGIN FETCH C1 INTO :D1, :K1; F1 = IIF(ROW_COUNT = 0, 1, 0); END
        IF (F2 = 0 AND K2 = KM) THEN BEGIN FETCH C2 INTO :D2, :K2; F2 = IIF(ROW_COUNT = 0, 1, 0); END
        IF (F3 = 0 AND K3 = KM) THEN BEGIN FETCH C3 INTO :D3, :K3; F3 = IIF(ROW_COUNT = 0, 1, 0); END
        IF (F4 = 0 AND K4 = KM) THEN BEGIN FETCH C4 INTO :D4, :K4; F4 = IIF(ROW_COUNT = 0, 1, 0); END
        IF (F5 = 0 AND K5 = KM) THEN BEGIN FETCH C5 INTO :D5, :K5; F5 = IIF(ROW_COUNT = 0, 1, 0); END
      END
      CLOSE C1; CLOSE C2; CLOSE C3; CLOSE C4; CLOSE C5;
    END
    ELSE IF (OPCION = 0) THEN
      FOR SELECT ARTI_COD FROM ARTICULO ORDER BY ARTI_COD INTO :C DO SUSPEND;
    ELSE IF (OPCION = 3 AND CORTA = 1) THEN
      FOR SELECT ARTI_COD FROM ARTICULO ORDER BY ARTI_DESCORTA, ARTI_COD INTO :C DO SUSPEND;
    ELSE IF (OPCION = 3) THEN
      FOR SELECT ARTI_COD FROM ARTICULO_RESUMEN ORDER BY ARRE_BARRAS, ARTI_COD INTO :C DO SUSPEND;
    ELSE
      FOR SELECT ARTI_COD FROM ARTICULO ORDER BY ARTI_DES, ARTI_COD INTO :C DO SUSPEND;
  END

  -- How many of the (non-empty) words the article's column of OPCION contains.
  DECLARE FUNCTION HALLAZGOS (OPCION INTEGER, COD VARCHAR(15), DES VARCHAR(60), W1 VARCHAR(254),
                              W2 VARCHAR(254), W3 VARCHAR(254), W4 VARCHAR(254), W5 VARCHAR(254))
  RETURNS INTEGER
  AS
    DECLARE VARIABLE T VARCHAR(60);
    DECLARE VARIABLE OBS BLOB SUB_TYPE TEXT;
  BEGIN
    IF (OPCION = 3) THEN
      RETURN IIF(W1 > '' AND EXISTS (SELECT 1 FROM BARRAS_ARTICULO
                                      WHERE ARTI_COD = :COD AND POSITION(:W1 IN UPPER(COBA_COD)) > 0), 1, 0)
           + IIF(W2 > '' AND EXISTS (SELECT 1 FROM BARRAS_ARTICULO
                                      WHERE ARTI_COD = :COD AND POSITION(:W2 IN UPPER(COBA_COD)) > 0), 1, 0)
           + IIF(W3 > '' AND EXISTS (SELECT 1 FROM BARRAS_ARTICULO
                                      WHERE ARTI_COD = :COD AND POSITION(:W3 IN UPPER(COBA_COD)) > 0), 1, 0)
           + IIF(W4 > '' AND EXISTS (SELECT 1 FROM BARRAS_ARTICULO
                                      WHERE ARTI_COD = :COD AND POSITION(:W4 IN UPPER(COBA_COD)) > 0), 1, 0)
           + IIF(W5 > '' AND EXISTS (SELECT 1 FROM BARRAS_ARTICULO
                                      WHERE ARTI_COD = :COD AND POSITION(:W5 IN UPPER(COBA_COD)) > 0), 1, 0);
    IF (OPCION = 2) THEN
    BEGIN
      OBS = UPPER((SELECT ARTI_OBS FROM ARTICULO WHERE ARTI_COD = :COD));
      RETURN IIF(W1 > '' AND POSITION(W1 IN OBS) > 0, 1, 0) + IIF(W2 > '' AND POSITION(W2 IN OBS) > 0, 1, 0)
           + IIF(W3 > '' AND POSITION(W3 IN OBS) > 0, 1, 0) + IIF(W4 > '' AND POSITION(W4 IN OBS) > 0, 1, 0)
           + IIF(W5 > '' AND POSITION(W5 IN OBS) > 0, 1, 0);
    END
    T = UPPER(IIF(OPCION = 0, COD, DES));
    RETURN IIF(W1 > '' AND POSITION(W1 IN T) > 0, 1, 0) + IIF(W2 > '' AND POSITION(W2 IN T) > 0, 1, 0)
         + IIF(W3 > '' AND POSITION(W3 IN T) > 0, 1, 0) + IIF(W4 > '' AND POSITION(W4 IN T) > 0, 1, 0)
         + IIF(W5 > '' AND POSITION(W5 IN T) > 0, 1, 0);
  END
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  OPCION = COALESCE(OPCION, 1);
  IF (OPCION NOT IN (0, 1, 2, 3)) THEN
    OPCION = 1;
  W1 = PALABRA_BUSQUEDA(PALABRA1);
  W2 = PALABRA_BUSQUEDA(PALABRA2);
  W3 = PALABRA_BUSQUEDA(PALABRA3);
  W4 = PALABRA_BUSQUEDA(PALABRA4);
  W5 = PALABRA_BUSQUEDA(PALABRA5);
  N = IIF(W1 > '', 1, 0) + IIF(W2 > '', 1, 0) + IIF(W3 > '', 1, 0) + IIF(W4 > '', 1, 0) + IIF(W5 > '', 1, 0);
  CORTAS = IIF(W1 > '' AND CHAR_LENGTH(W1) < 3, 1, 0) + IIF(W2 > '' AND CHAR_LENGTH(W2) < 3, 1, 0)
         + IIF(W3 > '' AND CHAR_LENGTH(W3) < 3, 1, 0) + IIF(W4 > '' AND CHAR_LENGTH(W4) < 3, 1, 0)
         + IIF(W5 > '' AND CHAR_LENGTH(W5) < 3, 1, 0);
  TODAS = IIF(CUALQUIERA = 'N', 1, 0);
  CORTA = IIF((SELECT CONF_VALOR FROM CONFIGURACION
                WHERE CONF_MODULO = 'FACTURACION' AND CONF_CATEGORIA = 'ARTICULOS'
                  AND CONF_PROPIEDAD = 'MOSTRAR DESCRIPCION CORTA EN LUGAR DE CODIGO DE BARRAS EN BUSQUEDA DE ARTICULOS')
              = 'SI', 1, 0);

  MODO = 0;
  IF (OPCION = 1 AND N > 0) THEN
  BEGIN
    IF (TODAS = 1 OR N = 1) THEN
    BEGIN
      LARGA = W1;
      IF (CHAR_LENGTH(W2) > CHAR_LENGTH(LARGA)) THEN LARGA = W2;
      IF (CHAR_LENGTH(W3) > CHAR_LENGTH(LARGA)) THEN LARGA = W3;
      IF (CHAR_LENGTH(W4) > CHAR_LENGTH(LARGA)) THEN LARGA = W4;
      IF (CHAR_LENGTH(W5) > CHAR_LENGTH(LARGA)) THEN LARGA = W5;
      IF (CHAR_LENGTH(LARGA) >= 3) THEN
      BEGIN
        MODO = 1;
        T1 = SUBSTRING(LARGA FROM 1 FOR 3);
        -- A lone word of three letters is the piece itself: its entries need no check.
        VERIFICAR = IIF(N = 1 AND CHAR_LENGTH(LARGA) = 3, 0, 1);
      END
    END
    ELSE IF (CORTAS = 0) THEN
    BEGIN
      MODO = 2;
      T1 = IIF(W1 > '', SUBSTRING(W1 FROM 1 FOR 3), '');
      T2 = IIF(W2 > '', SUBSTRING(W2 FROM 1 FOR 3), '');
      T3 = IIF(W3 > '', SUBSTRING(W3 FROM 1 FOR 3), '');
      T4 = IIF(W4 > '', SUBSTRING(W4 FROM 1 FOR 3), '');
      T5 = IIF(W5 > '', SUBSTRING(W5 FROM 1 FOR 3), '');
    END
  END

  IF (MODO = 1) THEN
    -- The search's usual case, in one statement: each entry of the piece is a candidate.
    FOR SELECT R.ARTI_COD, R.ARTI_DES, R.ARTI_DESCORTA, R.FAIN_COD, R.GRIN_COD, R.SGIN_COD, R.MARC_COD,
               R.ARTI_SUBM, R.ARTI_INVIMA, R.ARTI_UNIDAD, R.ARRE_IVA, R.ARTI_CLASE, R.ESAR_COD,
               R.ARRE_BARRAS, R.ARRE_SALDO, R.ARRE_ULTIMA, COALESCE(P.PRAR_FIJO, 0)
          FROM ARTICULO_TRIGRAMA G
          JOIN ARTICULO_RESUMEN R ON R.ARTI_COD = G.ARTI_COD
          LEFT JOIN PRECIOS_ARTICULO P ON P.LIPR_COD = :LISTA AND P.ARTI_COD = G.ARTI_COD
         WHERE G.ARTR_TRIGRAMA = :T1
         ORDER BY G.ARTI_DES, G.ARTI_COD
        INTO :CODIGO, :DES, :DESCORTA, :FAMILIA, :GRUPO, :SUBG, :MARCA, :SUBMARCA, :INVIMA, :UNIDAD, :IVA, :CLASE,
             :ESTADO, :BARRAS, :SALDO, :ULTIMA, :PRECIO
    DO
    BEGIN
      IF (INACTIVOS IS DISTINCT FROM 'C' OR ESTADO IS DISTINCT FROM 'I') THEN
      BEGIN
        HALLADAS = N;
        IF (VERIFICAR = 1) THEN
        BEGIN
          TEXTO = UPPER(DES);
          HALLADAS = IIF(W1 > '' AND POSITION(W1 IN TEXTO) > 0, 1, 0) + IIF(W2 > '' AND POSITION(W2 IN TEXTO) > 0, 1, 0)
                   + IIF(W3 > '' AND POSITION(W3 IN TEXTO) > 0, 1, 0) + IIF(W4 > '' AND POSITION(W4 IN TEXTO) > 0, 1, 0)
                   + IIF(W5 > '' AND POSITION(W5 IN TEXTO) > 0, 1, 0);
        END
        IF (HALLADAS = N OR (TODAS = 0 AND HALLADAS > 0)) THEN
        BEGIN
          REF = IIF(CORTA = 1, DESCORTA, BARRAS);
          EXISTEN = IIF(ULTIMA > FECHA, EXISTENCIA_TOTAL(:CODIGO, :FECHA), COALESCE(SALDO, 0));
          SUSPEND;
        END
      END
    END
  ELSE
    FOR SELECT R.ARTI_COD, R.ARTI_DES, R.ARTI_DESCORTA, R.FAIN_COD, R.GRIN_COD, R.SGIN_COD, R.MARC_COD,
               R.ARTI_SUBM, R.ARTI_INVIMA, R.ARTI_UNIDAD, R.ARRE_IVA, R.ARTI_CLASE, R.ESAR_COD,
               R.ARRE_BARRAS, R.ARRE_SALDO, R.ARRE_ULTIMA, COALESCE(P.PRAR_FIJO, 0)
          FROM CANDIDATOS(:MODO, :OPCION, :CORTA, :T1, :T2, :T3, :T4, :T5) K
          JOIN ARTICULO_RESUMEN R ON R.ARTI_COD = K.C
          LEFT JOIN PRECIOS_ARTICULO P ON P.LIPR_COD = :LISTA AND P.ARTI_COD = R.ARTI_COD
        INTO :CODIGO, :DES, :DESCORTA, :FAMILIA, :GRUPO, :SUBG, :MARCA, :SUBMARCA, :INVIMA, :UNIDAD, :IVA, :CLASE,
             :ESTADO, :BARRAS, :SALDO, :ULTIMA, :PRECIO
    DO
    BEGIN
      IF (INACTIVOS IS DISTINCT FROM 'C' OR ESTADO IS DISTINCT FROM 'I') THEN
      BEGIN
        HALLADAS = IIF(N = 0, 0, HALLAZGOS(OPCION, CODIGO, DES, W1, W2, W3, W4, W5));
        IF (N = 0 OR HALLADAS = N OR (TODAS = 0 AND HALLADAS > 0)) THEN
        BEGIN
          REF = IIF(CORTA = 1, DESCORTA, BARRAS);
          EXISTEN = IIF(ULTIMA > FECHA, EXISTENCIA_TOTAL(:CODIGO, :FECHA), COALESCE(SALDO, 0));
          SUSPEND;
        END
      END
    END
END^

SET TERM ; ^
