"""What consolidate.py does not find in the scripts: where each old file goes, and the
statements that only carried an earlier schema to a later one."""

import re

# The subsystems, in the program's order: the order the folders load.
FOLDERS = ["shell", "masterdata", "purchasing", "printing", "inventory", "accounting", "reports", "sales",
           "field_sales"]

LOAD_ORDER_HEADER = """\
# The company database's folders, in the order they load: the subsystems in the program's
# order. Each folder's files load in name order. Read by the loader
# (tools/dbloader) and by db/CMakeLists.txt.
"""

# Old file (by number) -> folder, for the numbers not named in FILES.
RANGES = [
    (0, 99, "shell"),
    (100, 299, "masterdata"),
    (300, 399, "purchasing"),
    (400, 409, "printing"),
    (410, 424, "purchasing"),
    (425, 499, "printing"),
    (500, 559, "purchasing"),
    (560, 609, "inventory"),
    (610, 699, "accounting"),
    (700, 799, "reports"),
    (800, 899, "sales"),
    (900, 999, "field_sales"),
]

# Old file -> new file where the number's range is not the place.
FILES = {
    # third parties before the stock ledger, whose rows name one
    "120_terceros.sql": "masterdata/101_terceros.sql",
    "150_shell_catalogos.sql": "shell/150_catalogos.sql",
    "160_shell_correo.sql": "shell/160_correo.sql",
    # the day balances of the stock ledger, on the article summary of the search
    "596_saldos_rapidos.sql": "masterdata/131_saldos_articulo.sql",
    "597_saldos_resumen.sql": "masterdata/131_saldos_articulo.sql",
    "598_saldos_disparador.sql": "masterdata/131_saldos_articulo.sql",
    "599_saldos_llegada_resumen.sql": "masterdata/131_saldos_articulo.sql",
    "600_saldos_dia_en_resumen.sql": "masterdata/131_saldos_articulo.sql",
    # stock reads with the reservations and the pending orders
    "978_existencias_ordenado.sql": "inventory/566_inventario_pendientes.sql",
    # sales prints (the invoice's, which prints the customer's points, is with the points)
    "932_impr_pedido.sql": "sales/932_impr_pedido.sql",
    "933_impr_remision.sql": "sales/933_impr_remision.sql",
    "935_impr_devolucion.sql": "sales/935_impr_devolucion.sql",
    "952_impr_caja.sql": "sales/952_impr_caja.sql",
    "953_formatos_caja_demo.sql": "sales/953_formatos_caja_demo.sql",
    "954_impr_cartera.sql": "sales/954_impr_cartera.sql",
    "955_impr_cartera_prov.sql": "sales/955_impr_cartera_prov.sql",
    "956_formatos_cartera_prov_demo.sql": "sales/956_formatos_cartera_prov_demo.sql",
    # later bodies of the customer search, statements and ledger
    "961_clientes_busqueda_filtro.sql": "sales/871_clientes_busqueda.sql",
    "966_cartera_cliente_orden.sql": "sales/863_cartera_consultas.sql",
    "968_movimiento_cartera_orden.sql": "sales/863_cartera_consultas.sql",
    "984_cartera_cliente_moneda.sql": "sales/863_cartera_consultas.sql",
    "985_movimiento_cartera_filas.sql": "sales/863_cartera_consultas.sql",
    "986_cartera_claves.sql": "sales/824_cartera_saldos.sql",
    "988_cartera_factura_alta.sql": "sales/852_cartera_escritura.sql",
    "989_cartera_sin_indice_escritor.sql": "sales/825_cartera_reescritura.sql",
}

# Data statements of a file that are demo rows: written in a demo file of their own.
DEMO_DATA = {
    "954_impr_cartera.sql": "sales/954_impr_cartera_demo.sql",
}


def target_file(base):
    if base in FILES:
        return FILES[base]
    m = re.match(r"(\d+)_", base)
    if not m:
        return None
    n = int(m.group(1))
    for lo, hi, folder in RANGES:
        if lo <= n <= hi:
            return folder + "/" + base
    return None


# Rows of a demo file that are not demo rows: the catalogues the schema's own rows name.
BASE_DATA = {
    ("090_shell_demo.sql", "TIPO_DOCUMENTO"): "shell/030_tipos_documento.sql",
    ("090_shell_demo.sql", "PREFIJOS"): "shell/030_tipos_documento.sql",
}

# Opening comments written here: for files no old file gives, and for files gathered from
# several old ones whose comments told how each replaced the one before.
HEADERS = {
    "masterdata/131_saldos_articulo.sql": """\
-- Company database, master data: the stock balances of the article ledger
-- (MOVIMIENTO_ARTICULO), kept by its triggers in the writer's transaction.
--
-- A ledger row first takes its article's turn on the article's summary row
-- (ARTICULO_RESUMEN), so two writers of one article take turns. That row holds the latest
-- day and the last ledger row applied (ARRE_SALDIA, ARRE_SALCONS) and the latest day's
-- closing stock, average and last cost (ARRE_SALEXIST, ARRE_SALPROM, ARRE_SALUCOSTO; 0, 0
-- and NULL when the article has no day row). An insert fires
-- MOVIMIENTO_ARTICULO_AI_SALDOS, which calls SALDOS_LLEGADA: a row dated after every row
-- applied of its article (nearly every row of a document of today) is appended, the
-- turn's own update moving the stock and latest date and handing back the figures, from
-- which the day rows (SALDO_ARTICULO_DIA, SALDO_BODEGA_DIA) are written without being read
-- first; any other arrival walks the days in SALDOS_MOVIMIENTO_CAMBIO. Changes and deletes
-- fire MOVIMIENTO_ARTICULO_AUD_SALDOS. SALDOS_MOVIMIENTO keeps the arguments and results
-- its callers use; SALDO_ARTICULO_REHAGA and RECONSTRUYA_SALDOS walk an article's days
-- again, leaving the summary row's figures those of its last day. Every call site and
-- statement a body holds costs on each call, run or not (about 16,000 instructions a call
-- site, measured with callgrind), so the append path holds few.""",
    "shell/030_tipos_documento.sql": """\
-- Company database, application shell: the document types every company has (TIDO_COD,
-- short and long name, owning module and the flags of what a document of the type
-- touches) with their default series. The subsystems' files add their own types and
-- series.""",
}


def dml_table(stmt):
    m = re.match(r"\s*(?:INSERT\s+INTO|UPDATE\s+OR\s+INSERT\s+INTO|UPDATE|DELETE\s+FROM|MERGE\s+INTO)\s+"
                 r"(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_$]*)", stmt.text, re.I)
    return m.group(1).upper() if m else None


def data_file(stmt):
    base = stmt.path.rsplit("/", 1)[-1]
    moved = BASE_DATA.get((base, dml_table(stmt)))
    return moved or DEMO_DATA.get(base)


# Statements left out: (file, first words of the statement) -> why.
# Each filled, for the rows loaded before it, what a later schema keeps by itself: every
# table now exists whole, with its triggers, before any row is loaded.
WHY_EXISTING = "carried rows loaded before the schema it completes"
DROP = {
    ("130_articulos_busqueda.sql", "INSERT INTO ARTICULO_RESUMEN"): WHY_EXISTING,
    ("130_articulos_busqueda.sql", "INSERT INTO ARTICULO_TRIGRAMA"): WHY_EXISTING,
    ("597_saldos_resumen.sql", "UPDATE ARTICULO_RESUMEN"): WHY_EXISTING,
    ("600_saldos_dia_en_resumen.sql", "UPDATE ARTICULO_RESUMEN"): WHY_EXISTING,
    ("611_contabilidad_centros.sql", "UPDATE SUBCENTROS"): WHY_EXISTING,
    ("646_cxpagar_saldos.sql", "EXECUTE BLOCK"): WHY_EXISTING,
    ("824_cartera_saldos.sql", "EXECUTE BLOCK"): WHY_EXISTING,
    ("890_recibos_cxpagar.sql", "EXECUTE BLOCK"): WHY_EXISTING,
}


def dropped(stmt):
    flat = re.sub(r"\s+", " ", stmt.text)
    for (f, start), why in DROP.items():
        if stmt.path.endswith(f) and flat.upper().startswith(start.upper()):
            return why
    return None


# Objects written in a given file whatever their definitions say: (kind, name) -> file.
FORCED = {
    # the triggers that clear a writer's old ledger rows, each beside its writer's own
    ("TRIGGER", "FACTURAS_CARTERA_ANTERIOR"): "sales/852_cartera_escritura.sql",
    ("TRIGGER", "RECIBOS_CAJA_CARTERA_ANTERIOR"): "sales/861_recibos_cartera.sql",
}


def forced_file(obj):
    return FORCED.get((obj.kind, obj.name))


def keep_comment(obj, stmt):
    return True


def header(path, text):
    """A new file's opening comment: the one written here, else those of its old files."""
    return HEADERS.get(path) or text
