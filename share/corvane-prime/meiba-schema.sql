-- Famous-horse database MEIBA.FDB: the index careers of famous horses, imported
-- from one text file per horse. The program creates the database (SQL dialect 3,
-- default character set UTF8) and runs these statements when the file is missing.
-- Statements end with ';'.

-- One row per line of an imported file: the horse's name (the file's name) and the
-- line number from 1. Importing a file again keeps the rows stored first.
CREATE TABLE MEIBA_MAIN (
  BAMEI   VARCHAR(100)  CHARACTER SET UTF8 NOT NULL,
  NUM     INTEGER NOT NULL,
  SHISU   VARCHAR(12)   CHARACTER SET UTF8,
  HASHIRA VARCHAR(1000) CHARACTER SET UTF8,
  CONSTRAINT PK_MEIBA_MAIN PRIMARY KEY (BAMEI, NUM)
);
