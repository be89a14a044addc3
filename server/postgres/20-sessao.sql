-- Tables whose rows belong to the session that wrote them, as Oracle's
-- global temporary tables: each session gets a private copy of them
-- (pg_temp.<table>, made by zepra_ora.prepare_session() when the session
-- is prepared), so that no session sees another's rows and the rows go
-- when the session closes. The shared table stays empty: a write that
-- reaches it comes from a session that was never prepared. The list is
-- filled in by the installer from the list the embedded engine uses.

CREATE OR REPLACE FUNCTION zepra_ora.session_tables() RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$ SELECT {{SESSION_TABLES}}::text[] $$;

CREATE OR REPLACE FUNCTION zepra_ora.prepare_session() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY zepra_ora.session_tables() LOOP
        EXECUTE format('CREATE TEMP TABLE IF NOT EXISTS %I (LIKE %I.%I INCLUDING DEFAULTS INCLUDING CONSTRAINTS INCLUDING INDEXES)',
                       split_part(t, '.', 2), split_part(t, '.', 1), split_part(t, '.', 2));
    END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION zepra_ora.session_table$refuse() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM zepra_ora.raise(20000, upper(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME)
                                   || ' holds rows per session and this session has no copy of it');
    RETURN NULL;
END
$$;

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY zepra_ora.session_tables() LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS %I ON %I.%I', 'sessao', split_part(t, '.', 1), split_part(t, '.', 2));
        EXECUTE format('CREATE TRIGGER %I BEFORE INSERT ON %I.%I FOR EACH ROW EXECUTE FUNCTION zepra_ora.session_table$refuse()',
                       'sessao', split_part(t, '.', 1), split_part(t, '.', 2));
    END LOOP;
END
$$;
