-- The customer search and the e-mail addresses of a customer.

-- Company database, customers: BUSQUEDA_CLIENTES (871_clientes_busqueda.sql) with the same
-- arguments, rows and order, its words tested on the joined row itself: through a derived
-- table every customer scanned had all its columns copied before the words were looked
-- for, which cost more than the search. By name the words are looked for in the upper-cased
-- name, for the other fields in the upper-cased searched field.

SET TERM ^ ;

-- BUSQUEDA_CLIENTES: the customers (TERC_CLIE "S" with a CLIENTES row) whose field
-- CAMPO (0 tax id, 1 name, 2 contact, 3 customer code) holds the words of the five slots.
-- A slot is "%" + word + "%" as the search window composes it; the word is looked for as
-- literal text ("%", "_" and quotes are characters like any other), ignoring case; empty
-- slots and "%%" are no word, and without words every customer is listed. CUALQUIERA
-- "N" asks for every word, anything else for any of them. INACTIVOS "N" leaves out the
-- customers in state "I". A branch SUCURSAL other than 0 keeps the customers of that
-- branch, of branch 0 and without branch.
-- BARRIO is the free-text neighbourhood, else the name of the listed neighbourhood; AGENCIA
-- and GRUPO the names of the customer's agency and receivables group. Rows come ordered by
-- the searched field (CAMPO 3 by customer code). The agency, group and neighbourhood names
-- are looked up in the loop, only for the rows that match the words.
CREATE OR ALTER PROCEDURE BUSQUEDA_CLIENTES (
  INACTIVOS   CHAR(1),
  SUCURSAL    INTEGER,
  PALABRA1    VARCHAR(100),
  CUALQUIERA  CHAR(1),
  CAMPO       INTEGER,
  PALABRA2    VARCHAR(100),
  PALABRA3    VARCHAR(100),
  PALABRA4    VARCHAR(100),
  PALABRA5    VARCHAR(100))
RETURNS (
  NIT       VARCHAR(20),
  CODIGO    VARCHAR(20),
  NOMBRE    VARCHAR(60),
  CONTACTO  VARCHAR(60),
  DIR       VARCHAR(100),
  BARRIO    VARCHAR(60),
  CIUD      VARCHAR(40),
  TEL       VARCHAR(40),
  CEL       VARCHAR(40),
  AGENCIA   VARCHAR(60),
  ZONA      VARCHAR(3),
  SUBZONA   VARCHAR(3),
  CANAL     VARCHAR(3),
  SUBCANAL  VARCHAR(4),
  VEND      INTEGER,
  COBR      INTEGER,
  GRUPO     VARCHAR(60),
  ULTVTA    DATE,
  ESTADO    CHAR(1),
  ANIV      DATE)
AS
  DECLARE VARIABLE W1 VARCHAR(100);
  DECLARE VARIABLE W2 VARCHAR(100);
  DECLARE VARIABLE W3 VARCHAR(100);
  DECLARE VARIABLE W4 VARCHAR(100);
  DECLARE VARIABLE W5 VARCHAR(100);
  DECLARE VARIABLE TODAS SMALLINT;
  DECLARE VARIABLE NINGUNA SMALLINT;
  DECLARE VARIABLE CIUDAD VARCHAR(5);
  DECLARE VARIABLE SUCU INTEGER;
  DECLARE VARIABLE GRCA INTEGER;
  DECLARE VARIABLE CODBARRIO INTEGER;
  DECLARE VARIABLE SUCU_ANT INTEGER;
  DECLARE VARIABLE GRCA_ANT INTEGER;
  DECLARE VARIABLE AGENCIA_ANT VARCHAR(60);
  DECLARE VARIABLE GRUPO_ANT VARCHAR(60);
  DECLARE VARIABLE LEIDOS SMALLINT;
BEGIN
  -- The word of each slot: without its surrounding "%", upper-cased.
  W1 = UPPER(COALESCE(PALABRA1, ''));
  W2 = UPPER(COALESCE(PALABRA2, ''));
  W3 = UPPER(COALESCE(PALABRA3, ''));
  W4 = UPPER(COALESCE(PALABRA4, ''));
  W5 = UPPER(COALESCE(PALABRA5, ''));
  IF (W1 STARTING WITH '%') THEN W1 = SUBSTRING(W1 FROM 2);
  IF (W2 STARTING WITH '%') THEN W2 = SUBSTRING(W2 FROM 2);
  IF (W3 STARTING WITH '%') THEN W3 = SUBSTRING(W3 FROM 2);
  IF (W4 STARTING WITH '%') THEN W4 = SUBSTRING(W4 FROM 2);
  IF (W5 STARTING WITH '%') THEN W5 = SUBSTRING(W5 FROM 2);
  IF (W1 <> '' AND RIGHT(W1, 1) = '%') THEN W1 = LEFT(W1, CHAR_LENGTH(W1) - 1);
  IF (W2 <> '' AND RIGHT(W2, 1) = '%') THEN W2 = LEFT(W2, CHAR_LENGTH(W2) - 1);
  IF (W3 <> '' AND RIGHT(W3, 1) = '%') THEN W3 = LEFT(W3, CHAR_LENGTH(W3) - 1);
  IF (W4 <> '' AND RIGHT(W4, 1) = '%') THEN W4 = LEFT(W4, CHAR_LENGTH(W4) - 1);
  IF (W5 <> '' AND RIGHT(W5, 1) = '%') THEN W5 = LEFT(W5, CHAR_LENGTH(W5) - 1);
  TODAS = IIF(CUALQUIERA = 'N', 1, 0);
  NINGUNA = IIF(W1 = '' AND W2 = '' AND W3 = '' AND W4 = '' AND W5 = '', 1, 0);
  SUCURSAL = COALESCE(SUCURSAL, 0);

  LEIDOS = 0;

  -- The rows leave in the order of the searched field, so a caller reading the first rows
  -- stops the search there: by name through the name index, the other fields sorted.
  IF (CAMPO = 1) THEN
  FOR SELECT T.TERC_NIT, C.CLIE_COD, T.TERC_NOM, T.TERC_CONTACTO, T.TERC_DIR, T.TERC_BARRIO, T.TERC_CIU,
             T.TERC_TEL, T.TERC_CEL, C.ZONA_ID, C.SUBZ_COD, C.CLIE_CANAL, C.CLIE_SUBCANAL, C.VEND_COD,
             C.COBR_COD, C.CLIE_ULTVTA, C.CLIE_ESTADO, C.CLIE_ANIV, T.CIUD_COD, C.SUCU_ID, C.GRCA_COD,
             C.CLIE_CODBARRIO
        FROM CLIENTES C JOIN TERCEROS T ON T.TERC_NIT = C.TERC_NIT
       WHERE T.TERC_CLIE = 'S'
         AND (:INACTIVOS <> 'N' OR C.CLIE_ESTADO IS DISTINCT FROM 'I')
         AND (:SUCURSAL = 0 OR C.SUCU_ID IS NULL OR C.SUCU_ID IN (0, :SUCURSAL))
         AND (:NINGUNA = 1
          OR (:TODAS = 1
              AND (:W1 = '' OR POSITION(:W1 IN UPPER(T.TERC_NOM)) > 0) AND (:W2 = '' OR POSITION(:W2 IN UPPER(T.TERC_NOM)) > 0)
              AND (:W3 = '' OR POSITION(:W3 IN UPPER(T.TERC_NOM)) > 0) AND (:W4 = '' OR POSITION(:W4 IN UPPER(T.TERC_NOM)) > 0)
              AND (:W5 = '' OR POSITION(:W5 IN UPPER(T.TERC_NOM)) > 0))
          OR (:TODAS = 0
              AND ((:W1 <> '' AND POSITION(:W1 IN UPPER(T.TERC_NOM)) > 0) OR (:W2 <> '' AND POSITION(:W2 IN UPPER(T.TERC_NOM)) > 0)
                OR (:W3 <> '' AND POSITION(:W3 IN UPPER(T.TERC_NOM)) > 0) OR (:W4 <> '' AND POSITION(:W4 IN UPPER(T.TERC_NOM)) > 0)
                OR (:W5 <> '' AND POSITION(:W5 IN UPPER(T.TERC_NOM)) > 0))))
       ORDER BY T.TERC_NOM
        INTO :NIT, :CODIGO, :NOMBRE, :CONTACTO, :DIR, :BARRIO, :CIUD, :TEL, :CEL, :ZONA, :SUBZONA,
             :CANAL, :SUBCANAL, :VEND, :COBR, :ULTVTA, :ESTADO, :ANIV, :CIUDAD, :SUCU, :GRCA, :CODBARRIO
  DO
    BEGIN
      -- Agency and group names are read again only when the key changes; each look-up
      -- clears what it fills, so a missing row never keeps the previous row's name.
      IF (LEIDOS = 0 OR SUCU IS DISTINCT FROM SUCU_ANT) THEN
      BEGIN
        AGENCIA_ANT = NULL;
        IF (SUCU IS NOT NULL) THEN
          SELECT SUCU_NOMBRE FROM SUCURSALES WHERE SUCU_ID = :SUCU INTO :AGENCIA_ANT;
        SUCU_ANT = SUCU;
      END
      IF (LEIDOS = 0 OR GRCA IS DISTINCT FROM GRCA_ANT) THEN
      BEGIN
        GRUPO_ANT = NULL;
        IF (GRCA IS NOT NULL) THEN
          SELECT GRCA_NOMBRE FROM GRUPO_CARTERA WHERE GRCA_COD = :GRCA INTO :GRUPO_ANT;
        GRCA_ANT = GRCA;
      END
      LEIDOS = 1;
      AGENCIA = AGENCIA_ANT;
      GRUPO = GRUPO_ANT;
      IF (BARRIO = '') THEN BARRIO = NULL;
      IF (BARRIO IS NULL AND CIUDAD IS NOT NULL AND CODBARRIO IS NOT NULL) THEN
        SELECT BARR_NOMBRE FROM BARRIOS WHERE CIUD_COD = :CIUDAD AND BARR_ID = :CODBARRIO INTO :BARRIO;
      SUSPEND;
    END
  ELSE
  FOR SELECT T.TERC_NIT, C.CLIE_COD, T.TERC_NOM, T.TERC_CONTACTO, T.TERC_DIR, T.TERC_BARRIO, T.TERC_CIU,
             T.TERC_TEL, T.TERC_CEL, C.ZONA_ID, C.SUBZ_COD, C.CLIE_CANAL, C.CLIE_SUBCANAL, C.VEND_COD,
             C.COBR_COD, C.CLIE_ULTVTA, C.CLIE_ESTADO, C.CLIE_ANIV, T.CIUD_COD, C.SUCU_ID, C.GRCA_COD,
             C.CLIE_CODBARRIO
        FROM CLIENTES C JOIN TERCEROS T ON T.TERC_NIT = C.TERC_NIT
       WHERE T.TERC_CLIE = 'S'
         AND (:INACTIVOS <> 'N' OR C.CLIE_ESTADO IS DISTINCT FROM 'I')
         AND (:SUCURSAL = 0 OR C.SUCU_ID IS NULL OR C.SUCU_ID IN (0, :SUCURSAL))
         AND (:NINGUNA = 1
          OR (:TODAS = 1
              AND (:W1 = '' OR POSITION(:W1 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0) AND (:W2 = '' OR POSITION(:W2 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0)
              AND (:W3 = '' OR POSITION(:W3 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0) AND (:W4 = '' OR POSITION(:W4 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0)
              AND (:W5 = '' OR POSITION(:W5 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0))
          OR (:TODAS = 0
              AND ((:W1 <> '' AND POSITION(:W1 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0) OR (:W2 <> '' AND POSITION(:W2 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0)
                OR (:W3 <> '' AND POSITION(:W3 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0) OR (:W4 <> '' AND POSITION(:W4 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0)
                OR (:W5 <> '' AND POSITION(:W5 IN UPPER(CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END)) > 0))))
       ORDER BY CASE :CAMPO WHEN 0 THEN T.TERC_NIT WHEN 2 THEN T.TERC_CONTACTO ELSE C.CLIE_COD END
        INTO :NIT, :CODIGO, :NOMBRE, :CONTACTO, :DIR, :BARRIO, :CIUD, :TEL, :CEL, :ZONA, :SUBZONA,
             :CANAL, :SUBCANAL, :VEND, :COBR, :ULTVTA, :ESTADO, :ANIV, :CIUDAD, :SUCU, :GRCA, :CODBARRIO
  DO
    BEGIN
      -- Agency and group names are read again only when the key changes; each look-up
      -- clears what it fills, so a missing row never keeps the previous row's name.
      IF (LEIDOS = 0 OR SUCU IS DISTINCT FROM SUCU_ANT) THEN
      BEGIN
        AGENCIA_ANT = NULL;
        IF (SUCU IS NOT NULL) THEN
          SELECT SUCU_NOMBRE FROM SUCURSALES WHERE SUCU_ID = :SUCU INTO :AGENCIA_ANT;
        SUCU_ANT = SUCU;
      END
      IF (LEIDOS = 0 OR GRCA IS DISTINCT FROM GRCA_ANT) THEN
      BEGIN
        GRUPO_ANT = NULL;
        IF (GRCA IS NOT NULL) THEN
          SELECT GRCA_NOMBRE FROM GRUPO_CARTERA WHERE GRCA_COD = :GRCA INTO :GRUPO_ANT;
        GRCA_ANT = GRCA;
      END
      LEIDOS = 1;
      AGENCIA = AGENCIA_ANT;
      GRUPO = GRUPO_ANT;
      IF (BARRIO = '') THEN BARRIO = NULL;
      IF (BARRIO IS NULL AND CIUDAD IS NOT NULL AND CODBARRIO IS NOT NULL) THEN
        SELECT BARR_NOMBRE FROM BARRIOS WHERE CIUD_COD = :CIUDAD AND BARR_ID = :CODBARRIO INTO :BARRIO;
      SUSPEND;
    END
END^

-- CORREOS_TERCERO (NIT, CARTERA): the e-mail addresses of a third party, one per row, each
-- comma-separated piece without the blanks around it, empty pieces skipped and none
-- twice. CARTERA "S": the customer's receivables addresses (CLIE_MAILCART), or the third
-- party's (TERC_EMAIL) when it has none. "N": the third party's, then its contacts'
-- (TECC_EMAIL) in item order.
CREATE OR ALTER PROCEDURE CORREOS_TERCERO (NIT VARCHAR(20), CARTERA CHAR(1))
RETURNS (CORREO VARCHAR(100))
AS
  DECLARE VARIABLE RESTO VARCHAR(8000);
  DECLARE VARIABLE VISTOS VARCHAR(8000);
  DECLARE VARIABLE CONTACTO VARCHAR(100);
  DECLARE VARIABLE COMA INTEGER;
BEGIN
  IF (CARTERA = 'S') THEN
  BEGIN
    SELECT FIRST 1 C.CLIE_MAILCART FROM CLIENTES C WHERE C.TERC_NIT = :NIT INTO :RESTO;
    IF (TRIM(COALESCE(RESTO, '')) = '') THEN
      SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = :NIT INTO :RESTO;
  END
  ELSE
  BEGIN
    SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = :NIT INTO :RESTO;
    RESTO = COALESCE(RESTO, '');
    FOR SELECT TECC_EMAIL FROM TERCEROS_CONTACTOS WHERE TERC_NIT = :NIT AND TECC_EMAIL IS NOT NULL
         ORDER BY TECC_ITEM INTO :CONTACTO
    DO
      RESTO = RESTO || ',' || CONTACTO;
  END
  VISTOS = ',';
  WHILE (RESTO IS NOT NULL AND RESTO <> '') DO
  BEGIN
    COMA = POSITION(',' IN RESTO);
    IF (COMA = 0) THEN
    BEGIN
      CORREO = TRIM(RESTO);
      RESTO = NULL;
    END
    ELSE
    BEGIN
      CORREO = TRIM(SUBSTRING(RESTO FROM 1 FOR COMA - 1));
      RESTO = SUBSTRING(RESTO FROM COMA + 1);
    END
    IF (CORREO <> '' AND POSITION(',' || CORREO || ',' IN VISTOS) = 0) THEN
    BEGIN
      VISTOS = VISTOS || CORREO || ',';
      SUSPEND;
    END
  END
END^

SET TERM ; ^
