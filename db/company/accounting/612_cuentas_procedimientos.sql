-- Company database, accounting: the rules of account codes in both charts (levels, the
-- accounts that take postings, the parent of a code). The balance of an account
-- (SALDO_CUENTA) stands with the voucher tables in 620_contabilizacion.sql.
--
-- Levels of a code are its lengths 1, 2, 4 and 6, then every two digits up to 20. Only an
-- account without sub-accounts, below the first two levels, takes postings.

SET TERM ^ ;

-- NIVEL_CUENTA (CUENTA) -> NIVEL: the level of the code (1 to 11), 0 when its length is
-- no level (empty, 3, 5, odd lengths beyond 6, longer than 20).
CREATE OR ALTER PROCEDURE NIVEL_CUENTA (CUENTA VARCHAR(255))
RETURNS (NIVEL INTEGER)
AS
  DECLARE VARIABLE L INTEGER;
BEGIN
  L = CHAR_LENGTH(COALESCE(CUENTA, ''));
  IF (TRIM(COALESCE(CUENTA, '')) = '') THEN
    NIVEL = 0;
  ELSE IF (L <= 2) THEN
    NIVEL = L;
  ELSE IF (L <= 20 AND MOD(L, 2) = 0) THEN
    NIVEL = L / 2 + 1;
  ELSE
    NIVEL = 0;
  SUSPEND;
END^

-- VALIDE_CUENTA_CATALOGO (code, NIIF) -> ERROR: whether the code may be posted to in the
-- local chart (NIIF "N") or in the NIIF chart ("S"), tested in this order: 2 the code is
-- empty or its length is no level; 1 no such account; 4 another account's code starts
-- with it (it has sub-accounts); 3 an account of level 1 or 2 (below the lowest level
-- that takes postings); 0 it may. VALIDE_CUENTA_C and VALIDE_CUENTA_NIIF_C answer it for
-- one chart each.
CREATE OR ALTER PROCEDURE VALIDE_CUENTA_CATALOGO (CUENTA VARCHAR(255), NIIF CHAR(1))
RETURNS (ERROR INTEGER)
AS
  DECLARE VARIABLE NIVEL INTEGER;
  DECLARE VARIABLE EXISTE INTEGER;
  DECLARE VARIABLE AUXILIARES INTEGER;
BEGIN
  SELECT NIVEL FROM NIVEL_CUENTA(:CUENTA) INTO :NIVEL;
  IF (NIIF = 'S') THEN
  BEGIN
    EXISTE = IIF(EXISTS (SELECT 1 FROM CUENTAS_NIIF WHERE CUEN_COD = :CUENTA), 1, 0);
    AUXILIARES = IIF(EXISTS (SELECT 1 FROM CUENTAS_NIIF WHERE CUEN_COD STARTING WITH :CUENTA AND CUEN_COD <> :CUENTA), 1, 0);
  END
  ELSE
  BEGIN
    EXISTE = IIF(EXISTS (SELECT 1 FROM CUENTAS WHERE CUEN_COD = :CUENTA), 1, 0);
    AUXILIARES = IIF(EXISTS (SELECT 1 FROM CUENTAS WHERE CUEN_COD STARTING WITH :CUENTA AND CUEN_COD <> :CUENTA), 1, 0);
  END
  IF (NIVEL = 0) THEN
    ERROR = 2;
  ELSE IF (EXISTE = 0) THEN
    ERROR = 1;
  ELSE IF (AUXILIARES = 1) THEN
    ERROR = 4;
  ELSE IF (NIVEL <= 2) THEN
    ERROR = 3;
  ELSE
    ERROR = 0;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE VALIDE_CUENTA_C (CUENTA VARCHAR(255))
RETURNS (ERROR INTEGER)
AS
BEGIN
  SELECT ERROR FROM VALIDE_CUENTA_CATALOGO(:CUENTA, 'N') INTO :ERROR;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE VALIDE_CUENTA_NIIF_C (CUENTA VARCHAR(255))
RETURNS (ERROR INTEGER)
AS
BEGIN
  SELECT ERROR FROM VALIDE_CUENTA_CATALOGO(:CUENTA, 'S') INTO :ERROR;
  SUSPEND;
END^

-- PADRE (CUENTA) -> PADRE: the longest code of the local chart that is a proper prefix of
-- the code (NULL when none). The new-account windows of both charts take the parent's
-- requirement flags from it.
CREATE OR ALTER PROCEDURE PADRE (CUENTA VARCHAR(255))
RETURNS (PADRE VARCHAR(20))
AS
  DECLARE VARIABLE L INTEGER;
BEGIN
  PADRE = NULL;
  L = CHAR_LENGTH(COALESCE(CUENTA, '')) - 1;
  IF (L > 20) THEN
    L = 20;
  WHILE (L > 0 AND PADRE IS NULL) DO
  BEGIN
    SELECT CUEN_COD FROM CUENTAS WHERE CUEN_COD = LEFT(:CUENTA, :L) INTO :PADRE;
    L = L - 1;
  END
  SUSPEND;
END^

SET TERM ; ^
