-- Index database QV.FDB: the run indices of every stored race day and the data
-- service's comments on runs. The program creates the database (SQL dialect 3,
-- default character set UTF8) and runs these statements when the file is missing.
-- Statements end with ';'. Texts are UTF8: circled digits and "～" are kept.

-- One row per run of a horse: a run is its horse code and its date. Every day that
-- lists a horse offers its last five runs again; the key keeps the first one stored.
-- The key's index is descending so that the all-index list (the runs of one horse
-- before a date, newest first) reads it in order.
CREATE TABLE QV_MAIN (
  UMACODE INTEGER NOT NULL,
  YMD     INTEGER NOT NULL,
  DASHIBA VARCHAR(4)    CHARACTER SET UTF8,
  SHISU   VARCHAR(12)   CHARACTER SET UTF8,
  HASHIRA VARCHAR(1000) CHARACTER SET UTF8,
  CONSTRAINT PK_QV_MAIN PRIMARY KEY (UMACODE, YMD) USING DESCENDING INDEX PK_QV_MAIN
);

-- The service's comment on a run: at most 999 Shift_JIS bytes, so at most 999
-- characters.
CREATE TABLE QV_COMMENT (
  UMACODE INTEGER NOT NULL,
  YMD     INTEGER NOT NULL,
  COMMENT VARCHAR(999) CHARACTER SET UTF8,
  CONSTRAINT PK_QV_COMMENT PRIMARY KEY (UMACODE, YMD) USING DESCENDING INDEX PK_QV_COMMENT
);
