-- Demo rows of the receivables side: the interfaces that post customer debit notes, credit
-- notes and applications of series "0000" on the sales accounts (withholdings without an
-- account until the company names its own), and the bank interface of bounced-cheque
-- returns of series "0000". The demo's documents stand on series "0001"
-- (958_documentos_venta_demo.sql), which also gives every interface its NIIF accounts.

INSERT INTO INTERFAZ_CARTERA (INCA_ID, TIDO_COD, PREF_PRE, INCA_NOMBRE, TICO_COD, PRCO_PRE, INCA_CONFIRMAR,
                              INCA_CTACXC, INCA_CTACONCEPTO, INCA_CTAIVA, INCA_CTARTFTE, INCA_CTARTIVA, INCA_CTARTICA,
                              INCA_CTARTCREE, INCA_CTADTO, INCA_CTAANTICIPO)
SELECT GEN_ID(GEN_INTERFAZ_CARTERA, 1), TIDO_COD, '0000', TRIM(TIDO_NOMLARGO), 'CC', '0000', 'N',
       '13050101', '42950101', '24080101', NULL, NULL, NULL, NULL, '41750201', '28050101'
  FROM TIPO_DOCUMENTO WHERE TIDO_COD BETWEEN 41 AND 43 ORDER BY TIDO_COD;
INSERT INTO INTERFAZ_BANCOS (INBA_ID, TIDO_COD, CUBA_COD, PREF_PRE, INBA_NOMBRE, TICO_COD, PRCO_PRE, INBA_CONFIRMAR,
                             INBA_CTACXC, INBA_CTACONTRA)
VALUES (1, 77, NULL, '0000', 'Devolución de cheques', 'CC', '0000', 'N', '13050101', '42950101');
COMMIT;
