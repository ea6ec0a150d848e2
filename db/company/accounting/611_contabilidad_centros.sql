-- Company database, accounting: what the cost-centre register keeps of a subcentre
-- besides its name, and the check of a project, centre and subcentre that accounting
-- lines name.
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('PROY_COD', 'Código del proyecto') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CENT_COD', 'Código del centro de costo') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('SUBC_COD', 'Código del subcentro') MATCHING (NOMBRE);
COMMIT;

SET TERM ^ ;

-- EXISTE_CENTRO (PROYECTO, CENTRO, SUBCENTRO) -> OK: "S" when the project's centre exists
-- and, when a subcentre is given, that subcentre of the centre exists and is in use
-- (SUBC_ACTIVO "S"); "N" otherwise.
CREATE OR ALTER PROCEDURE EXISTE_CENTRO (PROYECTO VARCHAR(20), CENTRO VARCHAR(20), SUBCENTRO VARCHAR(20))
RETURNS (OK CHAR(1))
AS
BEGIN
  OK = 'N';
  IF (EXISTS (SELECT 1 FROM CENTROS WHERE PROY_COD = :PROYECTO AND CENT_COD = :CENTRO)) THEN
  BEGIN
    IF (COALESCE(SUBCENTRO, '') = '') THEN
      OK = 'S';
    ELSE IF (EXISTS (SELECT 1 FROM SUBCENTROS WHERE PROY_COD = :PROYECTO AND CENT_COD = :CENTRO
                     AND SUBC_COD = :SUBCENTRO AND SUBC_ACTIVO = 'S')) THEN
      OK = 'S';
  END
  SUSPEND;
END^

SET TERM ; ^
