// Prints tables of an .mdb file as JSON, read by mdb-reader, for the tests that compare with
// an outside reader (RunMdbDump in mdb_readers.h):
//   node mdb_reader_dump.mjs FILE PASSWORD TABLE...     (PASSWORD may be "")
// {"tables": [user tables], "password": ..., "created": ...,
//  "data": {TABLE: {"rowCount": n, "columns": [{name, type, size}], "rows": [[...]]}
//          or {"error": message}}}
// Dates print as their stored local time, "YYYY-MM-DDTHH:MM:SS.mmm"; binary values as
// {"hex": "..."}; big integers as text.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, password, ...tableNames] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file), password ? { password } : undefined);

function convert(value) {
  if (value instanceof Date) return value.toISOString().replace("Z", "");
  if (typeof value === "bigint") return value.toString();
  if (value instanceof Uint8Array) return { hex: Buffer.from(value).toString("hex") };
  return value;
}

const data = {};
for (const name of tableNames) {
  try {
    const table = reader.getTable(name);
    const columns = table.getColumns();
    data[name] = {
      rowCount: table.rowCount,
      columns: columns.map((c) => ({ name: c.name, type: c.type, size: c.size })),
      rows: table.getData().map((row) => columns.map((c) => convert(row[c.name]))),
    };
  } catch (e) {
    data[name] = { error: String(e && e.message ? e.message : e) };
  }
}
process.stdout.write(
  JSON.stringify({
    tables: reader.getTableNames(),
    password: reader.getPassword(),
    created: convert(reader.getCreationDate()),
    data,
  })
);
