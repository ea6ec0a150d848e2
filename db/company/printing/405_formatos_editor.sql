-- What the print-format editor runs in the database: the copy of a format to another
-- prefix and the move and scale of a whole format. Positions are grid units (1500 across
-- the page, 2000 down).

SET TERM ^ ;

-- COPIAR_FORMATO: the format (TIPO, PREFI) with its data items and layout elements is
-- copied under the prefix NUEVO, every column and the same item numbers. It runs as one
-- statement: a prefix that already has a format fails on the format's key and nothing is
-- copied. A format that does not exist copies nothing.
CREATE OR ALTER PROCEDURE COPIAR_FORMATO (TIPO INTEGER, PREFI VARCHAR(6), NUEVO VARCHAR(6))
AS
BEGIN
  INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA,
                        FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL)
  SELECT TIDO_COD, :NUEVO, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA,
         FORM_FONT, FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL
    FROM FORMATOS
   WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFI;

  INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_ITEM, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY,
                             DAFO_INI, DAFO_LONG, DAFO_FORMATO, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE,
                             DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_CORTARPALABRAS, DAFO_JUSTIFICA, DAFO_PAGINA)
  SELECT TIDO_COD, :NUEVO, DAFO_ITEM, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY,
         DAFO_INI, DAFO_LONG, DAFO_FORMATO, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE,
         DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_CORTARPALABRAS, DAFO_JUSTIFICA, DAFO_PAGINA
    FROM FORMATO_DATOS
   WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFI;

  INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y,
                              FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_IMAGEN, FOLI_REPITE,
                              FOLI_PAGINA)
  SELECT TIDO_COD, :NUEVO, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y,
         FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_IMAGEN, FOLI_REPITE,
         FOLI_PAGINA
    FROM FORMATO_LINEAS
   WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFI;
END^

-- MOVER_FORMATO: moves or scales the rows of both tables of the format (TIPO, PREFI)
-- whose vertical position (DAFO_POSY, FOLI_POSY) lies between DESDE and HASTA, both
-- included (NULL: 0 and 2000, the whole page). ACCION:
--   R  POSICIONES units to the right (POSX + POSICIONES)
--   L  to the left (POSX - POSICIONES)
--   D  down (POSY + POSICIONES)
--   U  up (POSY - POSICIONES)
--   M  half the height: POSY and the element's FOLI_Y halved
--   Y  half the width: POSX and the element's FOLI_X halved
--   C  twice the height: POSY and FOLI_Y doubled
--   X  twice the width: POSX and FOLI_X doubled
-- Whole numbers only: a half rounds down (3 -> 1, -3 -> -2). A position never ends below
-- 0; extents may (a slanted line runs up or left). Empty positions stay empty; rows
-- without a vertical position are outside every range. Any other letter changes nothing.
CREATE OR ALTER PROCEDURE MOVER_FORMATO (TIPO INTEGER, PREFI VARCHAR(6), POSICIONES INTEGER, DESDE INTEGER,
                                         HASTA INTEGER, ACCION CHAR(1))
AS
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE D INTEGER;
DECLARE VARIABLE H INTEGER;
DECLARE VARIABLE DX INTEGER = 0;   -- shift across and down
DECLARE VARIABLE DY INTEGER = 0;
DECLARE VARIABLE KX INTEGER = 2;   -- scale across and down, in halves (1 half, 2 same, 4 double)
DECLARE VARIABLE KY INTEGER = 2;
BEGIN
  P = COALESCE(POSICIONES, 0);
  D = COALESCE(DESDE, 0);
  H = COALESCE(HASTA, 2000);
  IF (ACCION = 'R') THEN DX = P;
  ELSE IF (ACCION = 'L') THEN DX = -P;
  ELSE IF (ACCION = 'D') THEN DY = P;
  ELSE IF (ACCION = 'U') THEN DY = -P;
  ELSE IF (ACCION = 'M') THEN KY = 1;
  ELSE IF (ACCION = 'Y') THEN KX = 1;
  ELSE IF (ACCION = 'C') THEN KY = 4;
  ELSE IF (ACCION = 'X') THEN KX = 4;
  ELSE EXIT;

  -- A coordinate the action leaves alone is not rewritten.
  UPDATE FORMATO_DATOS
     SET DAFO_POSX = IIF(:KX = 2 AND :DX = 0, DAFO_POSX, MAXVALUE(FLOOR(DAFO_POSX * :KX / 2.0) + :DX, 0)),
         DAFO_POSY = IIF(:KY = 2 AND :DY = 0, DAFO_POSY, MAXVALUE(FLOOR(DAFO_POSY * :KY / 2.0) + :DY, 0))
   WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFI AND DAFO_POSY BETWEEN :D AND :H;
  UPDATE FORMATO_LINEAS
     SET FOLI_POSX = IIF(:KX = 2 AND :DX = 0, FOLI_POSX, MAXVALUE(FLOOR(FOLI_POSX * :KX / 2.0) + :DX, 0)),
         FOLI_POSY = IIF(:KY = 2 AND :DY = 0, FOLI_POSY, MAXVALUE(FLOOR(FOLI_POSY * :KY / 2.0) + :DY, 0)),
         FOLI_X = IIF(:KX = 2, FOLI_X, FLOOR(FOLI_X * :KX / 2.0)),
         FOLI_Y = IIF(:KY = 2, FOLI_Y, FLOOR(FOLI_Y * :KY / 2.0))
   WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREFI AND FOLI_POSY BETWEEN :D AND :H;
END^

SET TERM ; ^

UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('DAFO_DATO', 'Dato') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('DAFO_ITEM', 'Item del dato') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('FOLI_ITEM', 'Item del elemento') MATCHING (NOMBRE);
COMMIT;
