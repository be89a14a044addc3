-- The engine's own functions on a PostgreSQL server (schema zepra_ora):
-- Oracle's built-in functions that PostgreSQL lacks or spells differently,
-- and the conversions and checks the translations of the emitter call
-- (names starting zp_). The engine installs this file on a database that
-- lacks this version of it when a session opens (PgSupport.cpp); the
-- suite's server side (server/postgres) builds over it.
--
-- Oracle's rules hold: NULL in gives NULL out (except where Oracle says
-- otherwise), an empty text result is NULL, numbers convert to text as
-- Oracle prints them, dates format with the session's NLS settings, and
-- errors carry Oracle's code and text ("ORA-nnnnn: ...").
--
-- Session settings read here (set with set_config(name, value, false)):
--   zepra.nls_date_format         the date model without one given ('DD/MM/YYYY')
--   zepra.nls_numeric_characters  decimal and group characters (',.')
--   zepra.nls_date_language       'PORTUGUESE' (default) or 'ENGLISH'
--   zepra.clock                   SYSDATE of the session when set ('YYYY-MM-DD HH24:MI:SS')
--   zepra.user                    USER of the session

CREATE SCHEMA IF NOT EXISTS zepra_ora;

-- Oracle's one-row table.
CREATE TABLE IF NOT EXISTS public.dual (dummy varchar(1));
INSERT INTO public.dual (dummy) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM public.dual);

-- ------------------------------------------------------------ the session

CREATE OR REPLACE FUNCTION zepra_ora.setting(name text, fallback text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(current_setting(name, true), ''), fallback)
$$;

CREATE OR REPLACE FUNCTION zepra_ora.nullif_empty(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(value, '') $$;

CREATE OR REPLACE FUNCTION zepra_ora.nls_date_format() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.setting('zepra.nls_date_format', 'DD/MM/YYYY') $$;

CREATE OR REPLACE FUNCTION zepra_ora.nls_decimal() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT substr(zepra_ora.setting('zepra.nls_numeric_characters', ',.'), 1, 1) $$;

CREATE OR REPLACE FUNCTION zepra_ora.nls_group() RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(substr(zepra_ora.setting('zepra.nls_numeric_characters', ',.'), 2, 1), ''), '.')
$$;

CREATE OR REPLACE FUNCTION zepra_ora.nls_english() RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT upper(zepra_ora.setting('zepra.nls_date_language', 'PORTUGUESE')) IN ('ENGLISH', 'AMERICAN')
$$;

-- SYSDATE: the session's clock when a test sets one, else the server's
-- local time, to the second.
CREATE OR REPLACE FUNCTION zepra_ora.sysdate() RETURNS timestamp(0) without time zone
LANGUAGE sql STABLE AS $$
    SELECT date_trunc('second', COALESCE(NULLIF(current_setting('zepra.clock', true), '')::timestamp, localtimestamp))
$$;

-- USER: the database user the session connected as, in upper case.
CREATE OR REPLACE FUNCTION zepra_ora.user_name() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT upper(zepra_ora.setting('zepra.user', session_user::text)) $$;

-- An error as Oracle raises it.
CREATE OR REPLACE FUNCTION zepra_ora.raise(code integer, message text, state text DEFAULT 'P0001') RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = 'ORA-' || lpad(code::text, 5, '0') || ': ' || message, ERRCODE = state;
END
$$;

-- ---------------------------------------------------------------- numbers

-- A number as Oracle writes it without a model: no trailing zeros of the
-- scale, no zero before the point (.5, -.25).
CREATE OR REPLACE FUNCTION zepra_ora.number_text(value numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    t text;
BEGIN
    IF value IS NULL THEN RETURN NULL; END IF;
    t := trim_scale(value)::text;
    IF t LIKE '0.%' THEN RETURN substr(t, 2); END IF;
    IF t LIKE '-0.%' THEN RETURN '-' || substr(t, 3); END IF;
    RETURN t;
END
$$;

-- A text read as a number: '.' is always the point; the session's decimal
-- character also reads as one when the text has no '.'. ORA-01722 otherwise.
CREATE OR REPLACE FUNCTION zepra_ora.parse_number(text_in text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    t text := btrim(text_in, E' \t\r\n');
    d text := zepra_ora.nls_decimal();
BEGIN
    IF text_in IS NULL THEN RETURN NULL; END IF;
    IF t = '' THEN PERFORM zepra_ora.raise(1722, 'invalid number', '22P02'); END IF;
    IF position('.' IN t) = 0 AND d <> '.' AND length(t) - length(replace(t, d, '')) = 1 THEN
        t := replace(t, d, '.');
    END IF;
    IF t !~ '^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        PERFORM zepra_ora.raise(1722, 'invalid number', '22P02');
    END IF;
    RETURN t::numeric;
END
$$;

-- Whether a model is one of numbers rather than of dates.
CREATE OR REPLACE FUNCTION zepra_ora.is_number_model(model text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    f text := upper(model);
    i integer := 1;
    c text;
    digit boolean := false;
BEGIN
    IF model IS NULL THEN RETURN false; END IF;
    WHILE i <= length(f) LOOP
        c := substr(f, i, 1);
        IF c IN ('0', '9') THEN
            digit := true;
        ELSIF c IN ('.', ',', '$', ' ', 'G', 'D', 'S', 'L', 'B', 'V') THEN
            NULL;
        ELSIF substr(f, i, 2) IN ('FM', 'MI', 'PR') THEN
            i := i + 1;
        ELSIF substr(f, i, 4) = 'EEEE' THEN
            i := i + 3;
        ELSE
            RETURN false;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN digit;
END
$$;

-- TO_CHAR(number, model): '00000000', '0.000', 'FM9G999D00', '990MI' ...
-- (a blank in the sign position for positive values, as Oracle prints;
-- '#' over the whole width when the value does not fit).
CREATE OR REPLACE FUNCTION zepra_ora.format_number(value numeric, model_in text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    model text := upper(model_in);
    fm boolean := false;
    leading_sign boolean := false;
    trailing_minus boolean := false;
    trailing_sign boolean := false;
    dollar boolean := false;
    dec integer;
    int_part text;
    frac_part text;
    dec_char text;
    decimals integer;
    int_slots integer;
    negative boolean := value < 0;
    digits text;
    whole text;
    frac text;
    width integer;
    first_zero integer;
    digit_index integer;
    chars text[];
    any_digit boolean := false;
    shown boolean := false;
    lefts text := '';
    rights text := '';
    keep integer;
    first_shown integer;
    sign text := '';
    body text;
    cur text;
    mc text;
    k integer;
BEGIN
    IF value IS NULL THEN RETURN NULL; END IF;
    IF left(model, 2) = 'FM' THEN fm := true; model := substr(model, 3); END IF;
    IF left(model, 1) = 'S' THEN leading_sign := true; model := substr(model, 2); END IF;
    IF right(model, 2) = 'MI' THEN
        trailing_minus := true; model := left(model, -2);
    ELSIF right(model, 1) = 'S' THEN
        trailing_sign := true; model := left(model, -1);
    END IF;
    IF left(model, 1) = '$' THEN dollar := true; model := substr(model, 2); END IF;
    dec := (SELECT min(p) FROM (VALUES (NULLIF(position('.' IN model), 0)), (NULLIF(position('D' IN model), 0))) v(p));
    IF dec IS NULL THEN
        int_part := model; frac_part := '';
    ELSE
        int_part := left(model, dec - 1); frac_part := substr(model, dec + 1);
    END IF;
    IF int_part || frac_part !~ '^[09,G]*$' THEN
        PERFORM zepra_ora.raise(1481, 'invalid number format model');
    END IF;
    dec_char := CASE WHEN dec IS NOT NULL AND substr(model, dec, 1) = 'D' THEN zepra_ora.nls_decimal() ELSE '.' END;
    decimals := length(frac_part);
    int_slots := length(int_part) - length(translate(int_part, '09', ''));
    digits := round(abs(value), decimals)::text;
    whole := split_part(digits, '.', 1);
    frac := CASE WHEN decimals > 0 THEN split_part(digits, '.', 2) ELSE '' END;
    IF whole = '0' THEN whole := ''; END IF;
    width := length(int_part) + CASE WHEN decimals > 0 OR dec IS NOT NULL THEN length(frac_part) + 1 ELSE 0 END + 1
             + CASE WHEN dollar THEN 1 ELSE 0 END;
    IF length(whole) > int_slots THEN RETURN repeat('#', width); END IF;
    first_zero := NULLIF(position('0' IN int_part), 0);
    digit_index := length(whole);
    chars := array_fill(''::text, ARRAY[GREATEST(length(int_part), 1)]);
    FOR k IN REVERSE length(int_part)..1 LOOP
        mc := substr(int_part, k, 1);
        IF mc IN (',', 'G') THEN
            chars[k] := E'\x01';
        ELSIF digit_index >= 1 THEN
            chars[k] := substr(whole, digit_index, 1);
            digit_index := digit_index - 1;
            any_digit := true;
        ELSIF first_zero IS NOT NULL AND k >= first_zero THEN
            chars[k] := '0';
            any_digit := true;
        ELSE
            chars[k] := ' ';
        END IF;
    END LOOP;
    -- A group separator shows only between shown digits.
    FOR k IN 1..length(int_part) LOOP
        IF chars[k] = E'\x01' THEN
            chars[k] := CASE WHEN NOT shown THEN ' ' WHEN substr(int_part, k, 1) = 'G' THEN zepra_ora.nls_group() ELSE ',' END;
        ELSIF chars[k] <> ' ' THEN
            shown := true;
        END IF;
        lefts := lefts || chars[k];
    END LOOP;
    -- Zero with only 9s before the point prints "0" when there are no decimals.
    IF NOT any_digit AND decimals = 0 AND length(lefts) > 0 THEN lefts := left(lefts, -1) || '0'; END IF;
    IF dec IS NOT NULL THEN
        rights := dec_char || frac;
        IF fm THEN
            -- FM drops the trailing zeros of 9 positions.
            keep := length(rights);
            FOR k IN REVERSE length(frac_part)..1 LOOP
                EXIT WHEN NOT (substr(frac_part, k, 1) = '9' AND substr(rights, k + 1, 1) = '0');
                keep := k;
            END LOOP;
            rights := left(rights, keep);
        END IF;
    END IF;
    -- The sign goes just before the first shown character.
    first_shown := NULLIF(length(lefts) - length(ltrim(lefts, ' ')) + 1, length(lefts) + 1);
    IF leading_sign THEN
        sign := CASE WHEN negative THEN '-' ELSE '+' END;
    ELSIF NOT trailing_minus AND NOT trailing_sign THEN
        sign := CASE WHEN negative THEN '-' WHEN fm THEN '' ELSE ' ' END;
    END IF;
    cur := CASE WHEN dollar THEN '$' ELSE '' END;
    IF first_shown IS NULL THEN
        body := lefts || sign || cur || rights;
    ELSE
        body := left(lefts, first_shown - 1) || sign || cur || substr(lefts, first_shown) || rights;
    END IF;
    IF trailing_minus THEN body := body || CASE WHEN negative THEN '-' WHEN fm THEN '' ELSE ' ' END; END IF;
    IF trailing_sign THEN body := body || CASE WHEN negative THEN '-' ELSE '+' END; END IF;
    IF fm THEN body := ltrim(body, ' '); END IF;
    RETURN NULLIF(body, '');
END
$$;

-- ------------------------------------------------------------------ dates

-- Month and day names, upper case, in the session's date language.
CREATE OR REPLACE FUNCTION zepra_ora.month_name(month integer, abbreviated boolean) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN zepra_ora.nls_english() THEN
        CASE WHEN abbreviated THEN (ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC'])[month]
             ELSE (ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER','OCTOBER',
                         'NOVEMBER','DECEMBER'])[month] END
    ELSE
        CASE WHEN abbreviated THEN (ARRAY['JAN','FEV','MAR','ABR','MAI','JUN','JUL','AGO','SET','OUT','NOV','DEZ'])[month]
             ELSE (ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO',
                         'NOVEMBRO','DEZEMBRO'])[month] END
    END
$$;

-- dow: 0 Sunday .. 6 Saturday.
CREATE OR REPLACE FUNCTION zepra_ora.day_name(dow integer, abbreviated boolean) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN zepra_ora.nls_english() THEN
        CASE WHEN abbreviated THEN (ARRAY['SUN','MON','TUE','WED','THU','FRI','SAT'])[dow + 1]
             ELSE (ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY'])[dow + 1] END
    ELSE
        CASE WHEN abbreviated THEN (ARRAY['DOM','SEG','TER','QUA','QUI','SEX','SÁB'])[dow + 1]
             ELSE (ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA',
                         'SÁBADO'])[dow + 1] END
    END
$$;

-- Case of the accented letters of the names whatever the server's locale.
CREATE OR REPLACE FUNCTION zepra_ora.lower_name(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT translate(lower(value), 'ÁÀÂÃÉÊÍÓÔÕÚÇ', 'áàâãéêíóôõúç') $$;

CREATE OR REPLACE FUNCTION zepra_ora.upper_name(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT translate(upper(value), 'áàâãéêíóôõúç', 'ÁÀÂÃÉÊÍÓÔÕÚÇ') $$;

-- An upper-case name shaped after the case of the model element: "MON"
-- upper, "Mon" capitalised, "mon" lower.
CREATE OR REPLACE FUNCTION zepra_ora.cased(upper_text text, element text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN substr(element, 1, 1) ~ '^[A-Z]$' AND substr(element, 2, 1) ~ '^[A-Z]$' THEN upper_text
        WHEN substr(element, 1, 1) !~ '^[A-Z]$' THEN zepra_ora.lower_name(upper_text)
        ELSE substr(upper_text, 1, 1) || zepra_ora.lower_name(substr(upper_text, 2))
    END
$$;

-- TO_CHAR(date, model) with Oracle's date models.
CREATE OR REPLACE FUNCTION zepra_ora.format_date(value timestamp, model_in text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    model text := COALESCE(NULLIF(model_in, ''), zepra_ora.nls_date_format());
    r timestamp := date_trunc('milliseconds', value + interval '500 microseconds');
    y integer := extract(year FROM r);
    m integer := extract(month FROM r);
    d integer := extract(day FROM r);
    h integer := extract(hour FROM r);
    n integer := extract(minute FROM r);
    s integer := floor(extract(second FROM r));
    ms integer := (extract(milliseconds FROM r)::integer) % 1000;
    dow integer := extract(dow FROM r);
    fm boolean := false;
    out text := '';
    i integer := 1;
    c text;
    u text;
    close_at integer;
    digits integer;
    name text;
    el integer;
    width integer;
BEGIN
    IF value IS NULL THEN RETURN NULL; END IF;
    WHILE i <= length(model) LOOP
        c := substr(model, i, 1);
        u := upper(substr(model, i, 5));
        name := NULL;
        IF c = '"' THEN
            close_at := position('"' IN substr(model, i + 1));
            IF close_at = 0 THEN PERFORM zepra_ora.raise(1861, 'literal does not match format string'); END IF;
            out := out || substr(model, i + 1, close_at - 1);
            i := i + close_at + 1;
            CONTINUE;
        END IF;
        IF left(u, 2) = 'FM' THEN fm := NOT fm; i := i + 2; CONTINUE; END IF;
        IF left(u, 4) IN ('YYYY', 'RRRR') THEN out := out || lpad(y::text, 4, '0'); i := i + 4;
        ELSIF left(u, 3) = 'YYY' THEN out := out || lpad((y % 1000)::text, 3, '0'); i := i + 3;
        ELSIF left(u, 2) IN ('YY', 'RR') THEN out := out || lpad((y % 100)::text, 2, '0'); i := i + 2;
        ELSIF left(u, 4) = 'HH24' THEN out := out || CASE WHEN fm THEN h::text ELSE lpad(h::text, 2, '0') END; i := i + 4;
        ELSIF left(u, 4) = 'HH12' OR left(u, 2) = 'HH' THEN
            out := out || CASE WHEN fm THEN (CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END)::text
                               ELSE lpad((CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END)::text, 2, '0') END;
            i := i + CASE WHEN left(u, 4) = 'HH12' THEN 4 ELSE 2 END;
        ELSIF left(u, 2) = 'MI' THEN out := out || CASE WHEN fm THEN n::text ELSE lpad(n::text, 2, '0') END; i := i + 2;
        ELSIF u = 'SSSSS' THEN out := out || lpad((h * 3600 + n * 60 + s)::text, 5, '0'); i := i + 5;
        ELSIF left(u, 2) = 'SS' THEN out := out || CASE WHEN fm THEN s::text ELSE lpad(s::text, 2, '0') END; i := i + 2;
        ELSIF u = 'MONTH' THEN name := zepra_ora.month_name(m, false); el := 5; width := 9;
        ELSIF left(u, 3) = 'MON' THEN name := zepra_ora.month_name(m, true); el := 3; width := 3;
        ELSIF left(u, 2) = 'MM' THEN out := out || CASE WHEN fm THEN m::text ELSE lpad(m::text, 2, '0') END; i := i + 2;
        ELSIF left(u, 3) = 'DAY' THEN
            name := zepra_ora.day_name(dow, false); el := 3; width := CASE WHEN zepra_ora.nls_english() THEN 9 ELSE 13 END;
        ELSIF left(u, 3) = 'DDD' THEN
            out := out || CASE WHEN fm THEN extract(doy FROM r)::text ELSE lpad(extract(doy FROM r)::text, 3, '0') END;
            i := i + 3;
        ELSIF left(u, 2) = 'DD' THEN out := out || CASE WHEN fm THEN d::text ELSE lpad(d::text, 2, '0') END; i := i + 2;
        ELSIF left(u, 2) = 'DY' THEN name := zepra_ora.day_name(dow, true); el := 2; width := 3;
        ELSIF left(u, 1) = 'D' THEN out := out || (dow + 1)::text; i := i + 1;
        ELSIF left(u, 1) = 'Q' THEN out := out || ((m - 1) / 3 + 1)::text; i := i + 1;
        ELSIF left(u, 2) IN ('AM', 'PM') THEN
            out := out || zepra_ora.cased(CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END, substr(model, i, 2));
            i := i + 2;
        ELSIF left(u, 2) = 'FF' THEN
            i := i + 2;
            digits := 3;
            IF substr(model, i, 1) ~ '^[1-9]$' THEN digits := substr(model, i, 1)::integer; i := i + 1; END IF;
            out := out || CASE WHEN digits <= 3 THEN left(lpad(ms::text, 3, '0'), digits)
                               ELSE lpad(ms::text, 3, '0') || repeat('0', digits - 3) END;
        ELSIF c IN ('-', '/', ',', '.', ';', ':', ' ', '''') THEN
            out := out || c; i := i + 1;
        ELSE
            PERFORM zepra_ora.raise(1821, 'date format not recognized');
        END IF;
        IF name IS NOT NULL THEN
            name := zepra_ora.cased(name, substr(model, i, el));
            IF NOT fm AND length(name) < width THEN name := rpad(name, width, ' '); END IF;
            out := out || name;
            i := i + el;
        END IF;
    END LOOP;
    RETURN NULLIF(out, '');
END
$$;

-- TO_DATE(text, model); without a model the session's format with an
-- optional time of day. Parts the text leaves out default as on Oracle
-- (this year, this month, the first day, midnight).
CREATE OR REPLACE FUNCTION zepra_ora.parse_date(text_in text, model_in text) RETURNS timestamp(0) without time zone
LANGUAGE plpgsql STABLE AS $$
DECLARE
    t_text text := btrim(text_in, E' \t\r\n');
    model text := CASE WHEN COALESCE(model_in, '') = '' THEN zepra_ora.nls_date_format() || ' HH24:MI:SS' ELSE model_in END;
    y integer := -1;
    m integer := -1;
    d integer := -1;
    h integer := 0;
    n integer := 0;
    s integer := 0;
    pm boolean := false;
    has_am_pm boolean := false;
    i integer := 1;
    t integer := 1;
    c text;
    u text;
    close_at integer;
    lit text;
    rest text;
    k integer;
    nm text;
    found boolean;
    now_ts timestamp;
    -- reads up to max_len digits after blanks
    v integer;
    len integer;
    max_len integer;
BEGIN
    IF text_in IS NULL THEN RETURN NULL; END IF;
    WHILE i <= length(model) LOOP
        -- A text that ends early leaves the rest of the model at its defaults.
        EXIT WHEN t > length(t_text);
        c := substr(model, i, 1);
        u := upper(substr(model, i, 5));
        max_len := NULL;
        IF c = '"' THEN
            close_at := position('"' IN substr(model, i + 1));
            lit := substr(model, i + 1, close_at - 1);
            IF substr(t_text, t, length(lit)) <> lit THEN
                PERFORM zepra_ora.raise(1861, 'literal does not match format string');
            END IF;
            t := t + length(lit);
            i := i + close_at + 1;
            CONTINUE;
        END IF;
        IF left(u, 2) IN ('FM', 'FX') THEN i := i + 2; CONTINUE; END IF;
        IF left(u, 4) IN ('YYYY', 'RRRR') THEN max_len := 4;
        ELSIF left(u, 2) IN ('YY', 'RR') THEN max_len := 2;
        ELSIF left(u, 4) IN ('HH24', 'HH12') OR left(u, 2) IN ('HH', 'MI', 'SS', 'MM', 'DD') THEN
            IF u = 'MONTH' OR left(u, 3) = 'MON' THEN max_len := NULL; ELSE max_len := 2; END IF;
        END IF;
        IF max_len IS NOT NULL AND NOT (u = 'MONTH' OR left(u, 3) = 'MON') THEN
            WHILE t <= length(t_text) AND substr(t_text, t, 1) = ' ' LOOP t := t + 1; END LOOP;
            v := 0; len := 0;
            WHILE t <= length(t_text) AND len < max_len AND substr(t_text, t, 1) ~ '^[0-9]$' LOOP
                v := v * 10 + substr(t_text, t, 1)::integer;
                t := t + 1; len := len + 1;
            END LOOP;
            IF len = 0 THEN
                PERFORM zepra_ora.raise(1858, 'a non-numeric character was found where a numeric was expected');
            END IF;
            IF left(u, 4) IN ('YYYY', 'RRRR') THEN
                y := v;
                IF y < 100 AND left(u, 4) = 'RRRR' THEN y := y + CASE WHEN y < 50 THEN 2000 ELSE 1900 END; END IF;
                i := i + 4;
            ELSIF left(u, 2) IN ('YY', 'RR') THEN
                y := v + CASE WHEN left(u, 2) = 'RR' THEN CASE WHEN v < 50 THEN 2000 ELSE 1900 END ELSE 2000 END;
                i := i + 2;
            ELSIF left(u, 4) IN ('HH24', 'HH12') THEN h := v; i := i + 4;
            ELSIF left(u, 2) = 'HH' THEN h := v; i := i + 2;
            ELSIF left(u, 2) = 'MI' THEN n := v; i := i + 2;
            ELSIF left(u, 2) = 'SS' THEN s := v; i := i + 2;
            ELSIF left(u, 2) = 'MM' THEN m := v; i := i + 2;
            ELSIF left(u, 2) = 'DD' THEN d := v; i := i + 2;
            END IF;
            CONTINUE;
        END IF;
        IF u = 'MONTH' OR left(u, 3) = 'MON' THEN
            rest := zepra_ora.upper_name(substr(t_text, t));
            found := false;
            FOR k IN 1..12 LOOP
                nm := zepra_ora.month_name(k, u <> 'MONTH');
                IF left(rest, length(nm)) = nm THEN
                    m := k; t := t + length(nm); found := true;
                    EXIT;
                END IF;
            END LOOP;
            IF NOT found THEN PERFORM zepra_ora.raise(1843, 'not a valid month'); END IF;
            i := i + CASE WHEN u = 'MONTH' THEN 5 ELSE 3 END;
            CONTINUE;
        END IF;
        IF left(u, 2) IN ('AM', 'PM') THEN
            has_am_pm := true;
            WHILE t <= length(t_text) AND substr(t_text, t, 1) = ' ' LOOP t := t + 1; END LOOP;
            pm := upper(substr(t_text, t, 2)) = 'PM';
            IF NOT pm AND upper(substr(t_text, t, 2)) <> 'AM' THEN
                PERFORM zepra_ora.raise(1855, 'AM/A.M. or PM/P.M. required');
            END IF;
            t := t + 2;
            i := i + 2;
            CONTINUE;
        END IF;
        IF c IN ('-', '/', ',', '.', ';', ':', ' ') THEN
            -- Any punctuation in the text stands for punctuation in the model.
            IF substr(t_text, t, 1) ~ '^[0-9]$' THEN
                IF c <> ' ' THEN PERFORM zepra_ora.raise(1861, 'literal does not match format string'); END IF;
            ELSE
                t := t + 1;
            END IF;
            i := i + 1;
            CONTINUE;
        END IF;
        PERFORM zepra_ora.raise(1821, 'date format not recognized');
    END LOOP;
    WHILE t <= length(t_text) AND substr(t_text, t, 1) = ' ' LOOP t := t + 1; END LOOP;
    IF t <= length(t_text) THEN
        PERFORM zepra_ora.raise(1830, 'date format picture ends before converting entire input string');
    END IF;
    IF has_am_pm THEN
        IF h < 1 OR h > 12 THEN PERFORM zepra_ora.raise(1849, 'hour must be between 1 and 12'); END IF;
        h := h % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
    END IF;
    IF y < 0 OR m < 0 OR d < 0 THEN
        now_ts := zepra_ora.sysdate();
        IF y < 0 THEN y := extract(year FROM now_ts); END IF;
        IF m < 0 THEN m := extract(month FROM now_ts); END IF;
        IF d < 0 THEN d := 1; END IF;
    END IF;
    IF m < 1 OR m > 12 THEN PERFORM zepra_ora.raise(1843, 'not a valid month'); END IF;
    IF d < 1 OR d > 31 THEN PERFORM zepra_ora.raise(1847, 'day of month must be between 1 and last day of month'); END IF;
    IF d > extract(day FROM (make_date(y, m, 1) + interval '1 month' - interval '1 day')) THEN
        PERFORM zepra_ora.raise(1839, 'date not valid for month specified');
    END IF;
    IF h > 23 THEN PERFORM zepra_ora.raise(1850, 'hour must be between 0 and 23'); END IF;
    IF n > 59 THEN PERFORM zepra_ora.raise(1851, 'minutes must be between 0 and 59'); END IF;
    IF s > 59 THEN PERFORM zepra_ora.raise(1852, 'seconds must be between 0 and 59'); END IF;
    RETURN make_timestamp(y, m, d, h, n, s);
END
$$;

-- ------------------------------------------------------------ conversions

CREATE OR REPLACE FUNCTION zepra_ora.to_char(value numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.number_text(value) $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_char(value numeric, model text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN model IS NULL THEN zepra_ora.number_text(value) ELSE zepra_ora.format_number(value, model) END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.to_char(value timestamp) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.format_date(value, NULL) $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_char(value timestamp, model text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.format_date(value, model) $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_char(value text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(value, '') $$;

-- A BLOB's bytes read as text, as the embedded engine reads them: UTF-8,
-- with each byte that starts no character of it (and each zero byte, which
-- a text cannot hold here) one substitute character U+FFFD.
CREATE OR REPLACE FUNCTION zepra_ora.to_char(value bytea) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    n integer := length(value);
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
    IF value IS NULL OR n = 0 THEN RETURN NULL; END IF;
    IF position('\x00'::bytea IN value) = 0 THEN
        BEGIN
            RETURN convert_from(value, 'UTF8');
        EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character THEN
            NULL;
        END;
    END IF;
    WHILE i < n LOOP
        c := get_byte(value, i);
        IF c < 128 THEN
            r := r || CASE WHEN c = 0 THEN chr(65533) ELSE chr(c) END;
            i := i + 1;
            CONTINUE;
        END IF;
        ok := false;
        IF c & 224 = 192 THEN extra := 1; cp := c & 31; lo := 128;
        ELSIF c & 240 = 224 THEN extra := 2; cp := c & 15; lo := 2048;
        ELSIF c & 248 = 240 THEN extra := 3; cp := c & 7; lo := 65536;
        ELSE extra := 0;
        END IF;
        IF extra > 0 AND i + extra < n THEN
            ok := true;
            FOR k IN 1..extra LOOP
                cc := get_byte(value, i + k);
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
END
$$;

-- A text with a model: a number model formats the text read as a number,
-- a date model the text read as a date in the session's format.
CREATE OR REPLACE FUNCTION zepra_ora.to_char(value text, model text) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN value IS NULL THEN NULL
        WHEN model IS NULL THEN NULLIF(value, '')
        WHEN zepra_ora.is_number_model(model) THEN zepra_ora.format_number(zepra_ora.parse_number(value), model)
        ELSE zepra_ora.format_date(zepra_ora.parse_date(value, NULL), model)
    END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.to_number(value numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT value $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_number(value text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.parse_number(value) $$;

-- TO_NUMBER(text, model): the model's group separators are not part of
-- the value, its D is the session's decimal character.
CREATE OR REPLACE FUNCTION zepra_ora.to_number(value text, model text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
    f text := upper(model);
    g text := zepra_ora.nls_group();
    dc text := zepra_ora.nls_decimal();
    clean text := '';
    c text;
    k integer;
BEGIN
    IF value IS NULL THEN RETURN NULL; END IF;
    IF model IS NULL THEN RETURN zepra_ora.parse_number(value); END IF;
    FOR k IN 1..length(value) LOOP
        c := substr(value, k, 1);
        CONTINUE WHEN (position('G' IN f) > 0 AND c = g) OR (position(',' IN f) > 0 AND c = ',') OR c = '$';
        IF position('D' IN f) > 0 AND c = dc THEN c := '.'; END IF;
        clean := clean || c;
    END LOOP;
    RETURN zepra_ora.parse_number(clean);
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.to_date(value timestamp) RETURNS timestamp(0) without time zone
LANGUAGE sql IMMUTABLE AS $$ SELECT value $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_date(value text) RETURNS timestamp(0) without time zone
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.parse_date(value, NULL) $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_date(value text, model text) RETURNS timestamp(0) without time zone
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.parse_date(value, model) $$;

-- The NLS argument of TO_DATE and TO_NUMBER is not read: the session's
-- settings are used, as by the embedded engine.
CREATE OR REPLACE FUNCTION zepra_ora.to_date(value text, model text, nls text) RETURNS timestamp(0) without time zone
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.parse_date(value, model) $$;

CREATE OR REPLACE FUNCTION zepra_ora.to_number(value text, model text, nls text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.to_number(value, model) $$;

-- A text written into a DATE column: the session's format, which also
-- takes a two-digit year when it has four (dd/mm/rr for dd/mm/yyyy).
CREATE OR REPLACE FUNCTION zepra_ora.as_date(value text) RETURNS timestamp(0) without time zone
LANGUAGE plpgsql STABLE AS $$
DECLARE
    f text := zepra_ora.nls_date_format();
    p integer := position('YYYY' IN upper(f));
BEGIN
    IF value IS NULL THEN RETURN NULL; END IF;
    IF p > 0 AND btrim(value) ~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{2}( |$)' THEN
        RETURN zepra_ora.parse_date(value, overlay(f PLACING 'RR' FROM p FOR 4));
    END IF;
    RETURN zepra_ora.parse_date(value, NULL);
END
$$;

-- A value of another type where a DATE is expected: a timestamp to the
-- second, a number as the day number counted from 1899-12-30.
CREATE OR REPLACE FUNCTION zepra_ora.as_date(value timestamp) RETURNS timestamp(0) without time zone
LANGUAGE sql IMMUTABLE AS $$ SELECT value::timestamp(0) $$;

CREATE OR REPLACE FUNCTION zepra_ora.as_date(value numeric) RETURNS timestamp(0) without time zone
LANGUAGE sql IMMUTABLE AS $$ SELECT (timestamp '1899-12-30' + make_interval(secs => round(value * 86400)))::timestamp(0) $$;

-- ---------------------------------------------------------- arithmetic

CREATE OR REPLACE FUNCTION zepra_ora.div(a numeric, b numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    IF b = 0 THEN PERFORM zepra_ora.raise(1476, 'divisor is equal to zero', '22012'); END IF;
    RETURN a / b;
END
$$;

-- MOD with Oracle's zero divisor: the dividend.
CREATE OR REPLACE FUNCTION zepra_ora.mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE a - b * trunc(a / b) END $$;

CREATE OR REPLACE FUNCTION zepra_ora.sqrt(value numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value < 0 THEN PERFORM zepra_ora.raise(1428, 'argument is out of range', '22003'); END IF;
    RETURN sqrt(value);
END
$$;

-- GREATEST and LEAST are NULL when any argument is.
CREATE OR REPLACE FUNCTION zepra_ora.greatest(VARIADIC args anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(args, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(a) FROM unnest(args) a) END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.least(VARIADIC args anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN array_position(args, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(a) FROM unnest(args) a) END
$$;

-- ------------------------------------------------------------------ texts

-- || of Oracle: NULL parts are left out, an empty result is NULL.
CREATE OR REPLACE FUNCTION zepra_ora.concat(VARIADIC parts text[]) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(array_to_string(parts, ''), '') $$;

-- SUBSTR: position 0 is 1, a negative position counts from the end; NULL
-- when the position is past the end or the length is below 1.
CREATE OR REPLACE FUNCTION zepra_ora.substr(value text, start numeric, len numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    n integer := length(value);
    p bigint := trunc(start);
BEGIN
    IF value IS NULL OR start IS NULL OR len IS NULL THEN RETURN NULL; END IF;
    IF p = 0 THEN p := 1; END IF;
    IF p < 0 THEN p := n + p + 1; END IF;
    IF p < 1 OR p > n OR trunc(len) < 1 THEN RETURN NULL; END IF;
    RETURN NULLIF(substr(value, p::integer, LEAST(trunc(len), n)::integer), '');
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.substr(value text, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.substr(value, start, length(value)) $$;

-- INSTR: the position of the occurrence-th match from position (from the
-- end when negative), 0 when none.
CREATE OR REPLACE FUNCTION zepra_ora.instr(value text, sub text, pos numeric, occurrence numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    p bigint := trunc(pos);
    o bigint := trunc(occurrence);
    n integer := length(value);
    m integer := length(sub);
    found integer := 0;
    i bigint;
BEGIN
    IF value IS NULL OR sub IS NULL OR pos IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
    IF o < 1 THEN PERFORM zepra_ora.raise(1428, 'argument ''' || o || ''' is out of range', '22003'); END IF;
    IF p = 0 THEN RETURN 0; END IF;
    IF m = 0 THEN RETURN NULL; END IF;
    IF p > 0 THEN
        i := p;
        WHILE i + m - 1 <= n LOOP
            IF substr(value, i::integer, m) = sub THEN
                found := found + 1;
                IF found = o THEN RETURN i; END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSE
        i := n + p + 1;
        WHILE i >= 1 LOOP
            IF i + m - 1 <= n AND substr(value, i::integer, m) = sub THEN
                found := found + 1;
                IF found = o THEN RETURN i; END IF;
            END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.instr(value text, sub text, pos numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.instr(value, sub, pos, 1) $$;

CREATE OR REPLACE FUNCTION zepra_ora.instr(value text, sub text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.instr(value, sub, 1, 1) $$;

-- LPAD and RPAD: cut to the width when longer; NULL for a width below 1.
CREATE OR REPLACE FUNCTION zepra_ora.pad(value text, width numeric, fill text, on_left boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN value IS NULL OR width IS NULL OR fill IS NULL OR trunc(width) < 1 OR fill = '' THEN NULL
                WHEN on_left THEN NULLIF(lpad(value, trunc(width)::integer, fill), '')
                ELSE NULLIF(rpad(value, trunc(width)::integer, fill), '') END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.lpad(value text, width numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.pad(value, width, fill, true) $$;

CREATE OR REPLACE FUNCTION zepra_ora.rpad(value text, width numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.pad(value, width, fill, false) $$;

-- TRIM(mode set FROM value): mode 'LEADING', 'TRAILING' or 'BOTH', a set
-- of one character.
CREATE OR REPLACE FUNCTION zepra_ora.trim(value text, mode text, set_chars text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value IS NULL OR set_chars IS NULL THEN RETURN NULL; END IF;
    IF length(set_chars) <> 1 THEN PERFORM zepra_ora.raise(30001, 'trim set should have only one character'); END IF;
    RETURN NULLIF(CASE upper(mode) WHEN 'LEADING' THEN ltrim(value, set_chars)
                                   WHEN 'TRAILING' THEN rtrim(value, set_chars)
                                   ELSE btrim(value, set_chars) END, '');
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.ltrim(value text, set_chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(ltrim(value, set_chars), '') $$;

CREATE OR REPLACE FUNCTION zepra_ora.rtrim(value text, set_chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(rtrim(value, set_chars), '') $$;

-- REPLACE: a NULL search leaves the text, a NULL replacement removes.
CREATE OR REPLACE FUNCTION zepra_ora.replace(value text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN value IS NULL THEN NULL
                WHEN COALESCE(search, '') = '' THEN NULLIF(value, '')
                ELSE NULLIF(replace(value, search, COALESCE(replacement, '')), '') END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.translate(value text, from_chars text, to_chars text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(translate(value, from_chars, to_chars), '') $$;

CREATE OR REPLACE FUNCTION zepra_ora.length(value text) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT length(NULLIF(value, ''))::numeric $$;

CREATE OR REPLACE FUNCTION zepra_ora.length(value bytea) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT octet_length(value)::numeric $$;

-- LENGTH of a number or a date: of the text it converts to.
CREATE OR REPLACE FUNCTION zepra_ora.length(value numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT zepra_ora.length(zepra_ora.to_char(value)) $$;

CREATE OR REPLACE FUNCTION zepra_ora.length(value timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.length(zepra_ora.to_char(value)) $$;

-- ------------------------------------------------------------------ dates

-- TRUNC(date, model): the start of the day, month, year, quarter, week
-- (D: from Sunday; IW: from Monday), hour or minute.
CREATE OR REPLACE FUNCTION zepra_ora.trunc(value timestamp, model text DEFAULT 'DD') RETURNS timestamp(0) without time zone
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    f text := upper(model);
    day timestamp := date_trunc('day', value);
BEGIN
    IF value IS NULL OR model IS NULL THEN RETURN NULL; END IF;
    IF f IN ('DD', 'DDD', 'J') THEN RETURN day; END IF;
    IF f IN ('MM', 'MON', 'MONTH', 'RM') THEN RETURN date_trunc('month', value); END IF;
    IF f IN ('YYYY', 'YYY', 'YY', 'Y', 'YEAR', 'SYYYY', 'RRRR', 'RR') THEN RETURN date_trunc('year', value); END IF;
    IF f = 'Q' THEN RETURN date_trunc('quarter', value); END IF;
    IF f IN ('D', 'DY', 'DAY') THEN RETURN day - make_interval(days => extract(dow FROM value)::integer); END IF;
    IF f = 'IW' THEN RETURN date_trunc('week', value); END IF;
    IF f IN ('HH', 'HH12', 'HH24') THEN RETURN date_trunc('hour', value + interval '500 milliseconds'); END IF;
    IF f = 'MI' THEN RETURN date_trunc('minute', value + interval '500 milliseconds'); END IF;
    PERFORM zepra_ora.raise(1898, 'too many precision specifiers');
    RETURN NULL;
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.trunc(value numeric, digits numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(value, digits::integer) $$;

-- ROUND(date, model): to the nearest day, month (from the 16th), year
-- (from July), or as TRUNC half an hour later for the smaller units.
CREATE OR REPLACE FUNCTION zepra_ora.round(value timestamp, model text DEFAULT 'DD') RETURNS timestamp(0) without time zone
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    f text := upper(model);
BEGIN
    IF value IS NULL OR model IS NULL THEN RETURN NULL; END IF;
    IF f IN ('DD', 'DDD', 'J') THEN RETURN date_trunc('day', value + interval '12 hours'); END IF;
    IF f IN ('MM', 'MON', 'MONTH') THEN
        RETURN date_trunc('month', value) + CASE WHEN extract(day FROM value) >= 16 THEN interval '1 month' ELSE interval '0' END;
    END IF;
    IF f IN ('YYYY', 'YY', 'YEAR', 'Y') THEN
        RETURN date_trunc('year', value) + CASE WHEN extract(month FROM value) >= 7 THEN interval '1 year' ELSE interval '0' END;
    END IF;
    RETURN zepra_ora.trunc(value + interval '30 minutes', f);
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.round(value numeric, digits numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(value, digits::integer) $$;

-- ADD_MONTHS: the last day of a month stays the last day.
CREATE OR REPLACE FUNCTION zepra_ora.add_months(value timestamp, months numeric) RETURNS timestamp(0) without time zone
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN value IS NULL OR months IS NULL THEN NULL
        WHEN date_trunc('day', value) = date_trunc('month', value) + interval '1 month' - interval '1 day'
            THEN date_trunc('month', value) + make_interval(months => trunc(months)::integer + 1) - interval '1 day'
                 + (value - date_trunc('day', value))
        ELSE value + make_interval(months => trunc(months)::integer)
    END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.last_day(value timestamp) RETURNS timestamp(0) without time zone
LANGUAGE sql IMMUTABLE AS $$
    SELECT date_trunc('month', value) + interval '1 month' - interval '1 day' + (value - date_trunc('day', value))
$$;

-- MONTHS_BETWEEN: whole months when the days agree or both are the last
-- of their month, else the difference of the days (and times) over 31.
CREATE OR REPLACE FUNCTION zepra_ora.months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    months numeric;
    da integer := extract(day FROM a);
    db integer := extract(day FROM b);
BEGIN
    IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
    months := (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b);
    IF da = db OR (zepra_ora.last_day(date_trunc('day', a)) = date_trunc('day', a)
                   AND zepra_ora.last_day(date_trunc('day', b)) = date_trunc('day', b)) THEN
        RETURN months;
    END IF;
    RETURN months + ((da - db) + (extract(epoch FROM a - date_trunc('day', a)) - extract(epoch FROM b - date_trunc('day', b)))
                     / 86400.0) / 31.0;
END
$$;

-- NEXT_DAY: the first day after the date with the given name (Portuguese
-- or English, abbreviations too).
CREATE OR REPLACE FUNCTION zepra_ora.next_day(value timestamp, day_name text) RETURNS timestamp(0) without time zone
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text := zepra_ora.upper_name(btrim(day_name));
    pt text[] := ARRAY['DOM', 'SEG', 'TER', 'QUA', 'QUI', 'SEX', 'SÁB'];
    en text[] := ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'];
    target integer := -1;
    ahead integer;
    k integer;
BEGIN
    IF value IS NULL OR day_name IS NULL THEN RETURN NULL; END IF;
    FOR k IN 1..7 LOOP
        IF left(name, 3) = pt[k] OR left(name, 3) = en[k] THEN target := k - 1; END IF;
    END LOOP;
    IF target < 0 THEN PERFORM zepra_ora.raise(1846, 'not a valid day of the week'); END IF;
    ahead := (target - extract(dow FROM value)::integer + 7) % 7;
    RETURN value + make_interval(days => CASE WHEN ahead = 0 THEN 7 ELSE ahead END);
END
$$;

-- ------------------------------------------------- the emitter's helpers

-- DATE arithmetic: days (with their fraction) added to a date, and the
-- days between two dates.
CREATE OR REPLACE FUNCTION zepra_ora.zp_add_days(d timestamp, n numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$ SELECT (d + make_interval(secs => round(n * 86400)))::timestamp(0) $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_days_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT round(extract(epoch FROM (a - b))::numeric / 86400, 15) $$;

-- A scalar subquery's value: more than one row is Oracle's error.
CREATE OR REPLACE FUNCTION zepra_ora.zp_scalar_step(rows anyarray, v anyelement) RETURNS anyarray
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF cardinality(rows) > 0 THEN PERFORM zepra_ora.raise(1427, 'single-row subquery returns more than one row'); END IF;
    RETURN array_append(rows, v);
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_scalar_final(rows anyarray) RETURNS anyelement
LANGUAGE sql IMMUTABLE AS $$ SELECT rows[1] $$;

DROP AGGREGATE IF EXISTS zepra_ora.zp_scalar(anyelement);
CREATE AGGREGATE zepra_ora.zp_scalar(anyelement) (
    SFUNC = zepra_ora.zp_scalar_step, STYPE = anyarray, FINALFUNC = zepra_ora.zp_scalar_final, INITCOND = '{}');

-- A value written into a column: a text cut to nothing is NULL, a CHAR is
-- padded, a text or number too large for the column is Oracle's error.
CREATE OR REPLACE FUNCTION zepra_ora.zp_store_text(v text, n integer, pad integer, col text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF v IS NULL OR v = '' THEN RETURN NULL; END IF;
    IF char_length(v) > n THEN
        PERFORM zepra_ora.raise(12899, format('value too large for column %s (actual: %s, maximum: %s)', col, char_length(v), n));
    END IF;
    IF pad <> 0 AND char_length(v) < n THEN RETURN rpad(v, n); END IF;
    RETURN v;
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_store_number(v numeric, p integer, s integer, col text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    r numeric := round(v, s);
BEGIN
    IF r IS NULL THEN RETURN NULL; END IF;
    IF p > 0 AND abs(r) >= power(10::numeric, p - s) THEN
        PERFORM zepra_ora.raise(1438, format('value larger than specified precision allowed for this column (%s)', col));
    END IF;
    RETURN r;
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_store_number(v text, p integer, s integer, col text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT zepra_ora.zp_store_number(zepra_ora.to_number(v), p, s, col) $$;

-- The errors of a hierarchy's walk.
CREATE OR REPLACE FUNCTION zepra_ora.zp_connect_by_loop() RETURNS text
LANGUAGE plpgsql AS $$ BEGIN PERFORM zepra_ora.raise(1436, 'CONNECT BY loop in user data'); RETURN NULL; END $$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_connect_by_memory() RETURNS text
LANGUAGE plpgsql AS $$ BEGIN PERFORM zepra_ora.raise(30009, 'Not enough memory for CONNECT BY operation'); RETURN NULL; END $$;

-- NEXTVAL and CURRVAL with Oracle's errors.
CREATE OR REPLACE FUNCTION zepra_ora.zp_nextval(name text) RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass(name) IS NULL THEN PERFORM zepra_ora.raise(2289, 'sequence does not exist (' || upper(name) || ')'); END IF;
    RETURN nextval(name);
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.zp_currval(name text) RETURNS numeric
LANGUAGE plpgsql AS $$
BEGIN
    IF to_regclass(name) IS NULL THEN PERFORM zepra_ora.raise(2289, 'sequence does not exist (' || upper(name) || ')'); END IF;
    RETURN currval(name);
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    PERFORM zepra_ora.raise(8002, 'sequence ' || upper(name) || '.CURRVAL is not yet defined in this session');
    RETURN NULL;
END
$$;
