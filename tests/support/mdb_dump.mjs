// Prints tables of an .mdb file as JSON, read by mdb-reader:
//   node mdb_dump.mjs FILE PASSWORD TABLE...     (PASSWORD may be "")
// {"tables": [user tables], "password": ..., "created": ...,
//  "data": {TABLE: {"rowCount": n, "columns": [{name, type, size}], "rows": [[...]]}}}
// Dates print as their stored local time, "YYYY-MM-DDTHH:MM:SS.mmm".
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, password, ...tableNames] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file), password ? { password } : undefined);

function convert(value) {
  if (value instanceof Date) return value.toISOString().replace("Z", "");
  if (typeof value === "bigint") return value.toString();
  return value;
}

const data = {};
for (const name of tableNames) {
  const table = reader.getTable(name);
  const columns = table.getColumns();
  data[name] = {
    rowCount: table.rowCount,
    columns: columns.map((c) => ({ name: c.name, type: c.type, size: c.size })),
    rows: table.getData().map((row) => columns.map((c) => convert(row[c.name]))),
  };
}
process.stdout.write(
  JSON.stringify({
    tables: reader.getTableNames(),
    password: reader.getPassword(),
    created: convert(reader.getCreationDate()),
    data,
  })
);
