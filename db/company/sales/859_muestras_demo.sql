-- Demo rows of the sample deliveries: the account of the samples vendors hold and the
-- interfaces that post deliveries (48) and the samples passed on to customers (49) of
-- series "0000". The demo's delivery stands on series "0001" (958_documentos_venta_demo.sql).

UPDATE OR INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('1465', 'Inventarios en poder de terceros') MATCHING (CUEN_COD);
UPDATE OR INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM, CUEN_TERCERO) VALUES ('14650501', 'Muestras en poder de vendedores', 'S') MATCHING (CUEN_COD);
INSERT INTO INTERFAZ_VENTAS (INVE_ID, TIDO_COD, PREF_PRE, INVE_NOMBRE, TICO_COD, PRCO_PRE, INVE_CONFIRMAR,
                             INVE_CTAINVEN, INVE_CTACOSTO, INVE_CTAMUESTRAS)
SELECT GEN_ID(GEN_INTERFAZ_VENTAS, 1), TIDO_COD, '0000', TRIM(TIDO_NOMLARGO), 'CC', '0000', 'N',
       '14350501', '61350501', '14650501'
  FROM TIPO_DOCUMENTO WHERE TIDO_COD IN (48, 49) ORDER BY TIDO_COD;
COMMIT;
