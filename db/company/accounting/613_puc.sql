-- Company database, accounting: the official chart of accounts ("Plan Unico de
-- Cuentas"), a read-only reference kept in several variants, and the creation of local
-- accounts from it. No window writes PUC: its rows are stored in 619_contabilidad_demo.sql.

-- TIPU_COD: the variant (1 "COMERCIAL", 2 "OFICIAL", 3 "COOPERATIVO", 4 "SERVICIOSP", 5
-- any other). PUC_TERC, PUC_RETEN: the entry needs a third party, is a withholding
-- account. PUC_CTAAJUS, PUC_CTACORR, PUC_AJDB: inflation-adjustment account, correction
-- account and the adjustment's nature ("S" debit, "N" credit).
CREATE TABLE PUC (
  TIPU_COD     INTEGER     NOT NULL,
  PUC_COD      VARCHAR(20) NOT NULL,
  PUC_NOM      VARCHAR(60) NOT NULL,
  PUC_TERC     CHAR(1) DEFAULT 'N',
  PUC_RETEN    CHAR(1) DEFAULT 'N',
  PUC_CTAAJUS  VARCHAR(20),
  PUC_AJDB     CHAR(1),
  PUC_CTACORR  VARCHAR(20),
  CONSTRAINT PK_PUC PRIMARY KEY (TIPU_COD, PUC_COD)
);

SET TERM ^ ;

-- TIPO_PUC -> TIPO: the variant the company uses, from CONTABILIDAD / GENERAL "TIPO DE
-- PUC A UTILIZAR": "COMERCIAL" 1, "OFICIAL" 2, "COOPERATIVO" 3, "SERVICIOSP" 4, any other
-- value (or none) 5.
CREATE OR ALTER PROCEDURE TIPO_PUC
RETURNS (TIPO INTEGER)
AS
  DECLARE VARIABLE VALOR VARCHAR(100);
BEGIN
  VALOR = NULL;
  SELECT CONF_VALOR FROM CONFIGURACION
   WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL' AND CONF_PROPIEDAD = 'TIPO DE PUC A UTILIZAR'
    INTO :VALOR;
  TIPO = CASE COALESCE(VALOR, '')
           WHEN 'COMERCIAL' THEN 1
           WHEN 'OFICIAL' THEN 2
           WHEN 'COOPERATIVO' THEN 3
           WHEN 'SERVICIOSP' THEN 4
           ELSE 5
         END;
  SUSPEND;
END^

-- CREE_CUENTA_PUC (CUENTA): the entry CUENTA of the company's variant becomes a local
-- account, and so does every entry of the variant whose code is a proper prefix of it (its
-- parents), shortest first. Each takes the entry's name, third-party and withholding
-- flags and adjustment data, with centre "N", type "N", base and percentage 0, active "S".
-- Codes already in the chart are left as they are; a code the variant lacks does nothing.
CREATE OR ALTER PROCEDURE CREE_CUENTA_PUC (CUENTA VARCHAR(20))
AS
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE L INTEGER;
  DECLARE VARIABLE CODIGO VARCHAR(20);
BEGIN
  SELECT TIPO FROM TIPO_PUC INTO :TIPO;
  IF (NOT EXISTS (SELECT 1 FROM PUC WHERE TIPU_COD = :TIPO AND PUC_COD = :CUENTA)) THEN
    EXIT;
  L = 1;
  WHILE (L <= CHAR_LENGTH(CUENTA)) DO
  BEGIN
    CODIGO = LEFT(CUENTA, L);
    IF (NOT EXISTS (SELECT 1 FROM CUENTAS WHERE CUEN_COD = :CODIGO)) THEN
      INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, CUEN_BASEMIN,
                           CUEN_PORC, CUEN_TIPO, CUEN_CTAJUSTE, CUEN_CTACORRECION, CUEN_AJUSDB, CUEN_ACTIVA)
      SELECT PUC_COD, PUC_NOM, COALESCE(PUC_TERC, 'N'), 'N', COALESCE(PUC_RETEN, 'N'), 0,
             0, 'N', PUC_CTAAJUS, PUC_CTACORR, PUC_AJDB, 'S'
        FROM PUC WHERE TIPU_COD = :TIPO AND PUC_COD = :CODIGO;
    L = L + 1;
  END
END^

SET TERM ; ^
