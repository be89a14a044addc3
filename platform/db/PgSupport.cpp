// The server functions the PostgreSQL emitter writes for Oracle's implicit
// conversions and the checks of values written (schema zepra_ora, names
// starting zp_), installed by the engine on a database that lacks them.
#include "platform/db/PgSupport.h"

#include "platform/db/PgLink.h"

namespace db::pg {

namespace {

// Raised the way the embedded engine raises them: 'ORA-nnnnn: text' read back by the link.
constexpr const char* kSupport = R"SQL(
CREATE SCHEMA IF NOT EXISTS zepra_ora;
CREATE TABLE IF NOT EXISTS public.dual (dummy varchar(1));
INSERT INTO public.dual (dummy) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM public.dual);

CREATE OR REPLACE FUNCTION zepra_ora.zp_setting(name text, fallback text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT COALESCE(NULLIF(current_setting(name, true), ''), fallback) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_as_number(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_as_number(v text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  d text := substr(zepra_ora.zp_setting('zepra.nls_numeric_characters', ',.'), 1, 1);
  s text := btrim(v);
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  IF d <> '.' THEN
    IF position('.' IN s) > 0 AND position(d IN s) = 0 THEN RAISE EXCEPTION 'ORA-01722: invalid number'; END IF;
    s := replace(s, d, '.');
  END IF;
  IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN RAISE EXCEPTION 'ORA-01722: invalid number'; END IF;
  RETURN s::numeric;
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_as_date(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$ SELECT v::timestamp(0) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_as_date(v numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$ SELECT (timestamp '1899-12-30' + make_interval(secs => round(v * 86400)))::timestamp(0) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_scalar_step(rows anyarray, v anyelement) RETURNS anyarray
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF cardinality(rows) > 0 THEN RAISE EXCEPTION 'ORA-01427: single-row subquery returns more than one row'; END IF;
  RETURN array_append(rows, v);
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_scalar_final(rows anyarray) RETURNS anyelement
LANGUAGE sql IMMUTABLE AS $$ SELECT rows[1] $$;

DROP AGGREGATE IF EXISTS zepra_ora.zp_scalar(anyelement);
CREATE AGGREGATE zepra_ora.zp_scalar(anyelement) (
  SFUNC = zepra_ora.zp_scalar_step, STYPE = anyarray, FINALFUNC = zepra_ora.zp_scalar_final, INITCOND = '{}');

CREATE OR REPLACE FUNCTION zepra_ora.zp_date_with(v text, model text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  r timestamp;
BEGIN
  IF v IS NULL OR v = '' THEN RETURN NULL; END IF;
  BEGIN
    r := to_timestamp(v, replace(model, 'HH24', 'HH24'))::timestamp;
  EXCEPTION
    WHEN datetime_field_overflow THEN RAISE EXCEPTION 'ORA-01839: date not valid for month specified';
    WHEN OTHERS THEN RAISE EXCEPTION 'ORA-01861: literal does not match format string';
  END;
  RETURN r::timestamp(0);
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_as_date(v text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  -- Oracle's reading of a date by the session's format, where the server side is installed.
  IF to_regprocedure('zepra_ora.as_date(text)') IS NOT NULL THEN RETURN zepra_ora.as_date(v); END IF;
  RETURN zepra_ora.zp_date_with(v, zepra_ora.zp_setting('zepra.nls_date_format', 'DD/MM/YYYY'));
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_add_days(d timestamp, n numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$ SELECT (d + make_interval(secs => round(n * 86400)))::timestamp(0) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_days_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(extract(epoch FROM (a - b))::numeric / 86400, 15) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_text(v text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(v, '') $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_text(v numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  s text := v::text;
BEGIN
  IF s IS NULL THEN RETURN NULL; END IF;
  IF position('.' IN s) > 0 THEN s := rtrim(rtrim(s, '0'), '.'); END IF;
  IF s LIKE '0.%' THEN s := substr(s, 2); ELSIF s LIKE '-0.%' THEN s := '-' || substr(s, 3); END IF;
  RETURN s;
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_text(v timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT to_char(v, zepra_ora.zp_setting('zepra.nls_date_format', 'DD/MM/YYYY')) $$;

-- A BLOB's bytes read as text, as the embedded engine reads them: UTF-8,
-- with each byte that starts no character of it (and each zero byte, which
-- a text cannot hold here) one substitute character U+FFFD.
CREATE OR REPLACE FUNCTION zepra_ora.zp_text(v bytea) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n integer := length(v);
  i integer := 0;
  c integer;
  extra integer;
  cp integer;
  lo integer;
  k integer;
  cc integer;
  ok boolean;
  r text := '';
BEGIN
  IF v IS NULL OR n = 0 THEN RETURN NULL; END IF;
  IF position('\x00'::bytea IN v) = 0 THEN
    BEGIN
      RETURN convert_from(v, 'UTF8');
    EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character THEN
      NULL;
    END;
  END IF;
  WHILE i < n LOOP
    c := get_byte(v, i);
    ok := false;
    IF c < 128 THEN
      IF c > 0 THEN r := r || chr(c); ok := true; END IF;
      i := i + 1;
      IF NOT ok THEN r := r || chr(65533); END IF;
      CONTINUE;
    END IF;
    IF c & 224 = 192 THEN extra := 1; cp := c & 31; lo := 128;
    ELSIF c & 240 = 224 THEN extra := 2; cp := c & 15; lo := 2048;
    ELSIF c & 248 = 240 THEN extra := 3; cp := c & 7; lo := 65536;
    ELSE extra := 0;
    END IF;
    IF extra > 0 AND i + extra < n THEN
      ok := true;
      FOR k IN 1..extra LOOP
        cc := get_byte(v, i + k);
        IF cc & 192 <> 128 THEN ok := false; EXIT; END IF;
        cp := (cp << 6) | (cc & 63);
      END LOOP;
      ok := ok AND cp >= lo AND cp <= 1114111 AND (cp < 55296 OR cp > 57343);
    END IF;
    IF ok THEN
      r := r || chr(cp);
      i := i + extra + 1;
    ELSE
      r := r || chr(65533);
      i := i + 1;
    END IF;
  END LOOP;
  RETURN r;
END $$;

-- LENGTH of Oracle: the characters of a text, the bytes of a BLOB.
CREATE OR REPLACE FUNCTION zepra_ora.zp_length(v text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(NULLIF(v, ''))::numeric $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_length(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT char_length(zepra_ora.zp_text(v))::numeric $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_length(v timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT char_length(zepra_ora.zp_text(v))::numeric $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_length(v bytea) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(octet_length(v), 0)::numeric $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_store_text(v text, n integer, pad integer, col text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v IS NULL OR v = '' THEN RETURN NULL; END IF;
  IF char_length(v) > n THEN
    RAISE EXCEPTION 'ORA-12899: value too large for column % (actual: %, maximum: %)', col, char_length(v), n;
  END IF;
  IF pad <> 0 AND char_length(v) < n THEN RETURN rpad(v, n); END IF;
  RETURN v;
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_store_number(v numeric, p integer, s integer, col text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r numeric := round(v, s);
BEGIN
  IF r IS NULL THEN RETURN NULL; END IF;
  IF p > 0 AND abs(r) >= power(10::numeric, p - s) THEN
    RAISE EXCEPTION 'ORA-01438: value larger than specified precision allowed for this column (%)', col;
  END IF;
  RETURN r;
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_store_number(v text, p integer, s integer, col text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.zp_store_number(zepra_ora.zp_as_number(v), p, s, col) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_connect_by_loop() RETURNS text
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'ORA-01436: CONNECT BY loop in user data'; END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_connect_by_memory() RETURNS text
LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'ORA-30009: Not enough memory for CONNECT BY operation'; END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_nextval(name text) RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass(name) IS NULL THEN RAISE EXCEPTION 'ORA-02289: sequence does not exist (%)', upper(name); END IF;
  RETURN nextval(name);
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_currval(name text) RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass(name) IS NULL THEN RAISE EXCEPTION 'ORA-02289: sequence does not exist (%)', upper(name); END IF;
  RETURN currval(name);
EXCEPTION WHEN object_not_in_prerequisite_state THEN
  RAISE EXCEPTION 'ORA-08002: sequence %.CURRVAL is not yet defined in this session', upper(name);
END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_support_version() RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 4 $$;
)SQL";

}  // namespace

void InstallSupport(Link& link) {
    Result have(link.RunOnce("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                             "WHERE n.nspname = 'zepra_ora' AND p.proname = 'zp_support_version' AND btrim(p.prosrc) = 'SELECT 4'",
                             {}));
    if (have.Rows() > 0) return;
    // Two sessions opening a fresh database at once: the second waits for the first.
    link.Exec("BEGIN; SELECT pg_advisory_xact_lock(5810); " + std::string(kSupport) + " COMMIT;");
}

}  // namespace db::pg
