# SPDX-License-Identifier: GPL-3.0-or-later
# The expected outputs of "Vimra2 meta" on the tables beside this script,
# written by R 4.2.2 with metafor 3.8.1: Rscript expected.R (in this folder).
# REML is run to a threshold of 1e-12 rather than metafor's 1e-5, so that
# the tenth digit is the maximum's.
suppressMessages(library(metafor))
g <- function(x) sprintf("%.10g", x)
out <- function(file, yi, vi, method, knha=FALSE) {
  fe <- rma(yi, vi, method="FE")
  r <- rma(yi, vi, method=method, test=ifelse(knha,"knha","z"), control=list(threshold=1e-12, maxiter=1000))
  p <- predict(r)
  keys <- c("k","fe_est","fe_se","fe_ci_low","fe_ci_high","fe_z","fe_p","re_est","re_se","re_ci_low","re_ci_high","re_z","re_p","pi_low","pi_high","tau2","tau","I2","H2","Q","Q_df","Q_p")
  vals <- c(as.character(r$k), g(c(fe$b, fe$se, fe$ci.lb, fe$ci.ub, fe$zval, fe$pval, r$b, r$se, r$ci.lb, r$ci.ub, r$zval, r$pval, p$pi.lb, p$pi.ub, r$tau2, sqrt(r$tau2), r$I2, r$H2, r$QE)), as.character(r$k-1), g(r$QEp))
  writeLines(paste(keys, vals, sep="\t"), paste0(file, ".expected"))
}
d <- dat.normand1999
es <- escalc("SMD", m1i=m1i, sd1i=sd1i, n1i=n1i, m2i=m2i, sd2i=sd2i, n2i=n2i, data=d)
out("normand1999.REML", es$yi, es$vi, "REML")
out("normand1999.DL", es$yi, es$vi, "DL")
out("normand1999.DL.knha", es$yi, es$vi, "DL", TRUE)
et <- escalc("SMD", ti=c(2.41,-1.2,0.5,3.1,1.75,2.2), n1i=c(20,15,40,12,60,25), n2i=c(20,18,35,14,55,30))
out("tvalues.REML.knha", et$yi, et$vi, "REML", TRUE)
yi <- c(0.12,0.65,-0.25,0.48,0.02,0.90,0.10); vi <- c(0.04,0.09,0.02,0.11,0.05,0.03,0.06)
out("yivi.REML", yi, vi, "REML")
r <- rma(es$yi, es$vi, method="REML", control=list(threshold=1e-12, maxiter=1000)); fe <- rma(es$yi, es$vi, method="FE")
s <- summary(es)
lab <- c("Edinburgh","Orpington-Mild","Orpington-Moderate","Orpington-Severe","Montreal-Home","Montreal-Transfer","Newcastle","Umeå","Uppsala")
writeLines(c("study\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re", paste(lab, g(es$yi), g(es$vi), g(s$ci.lb), g(s$ci.ub), g(weights(fe)), g(weights(r)), sep="\t")), "normand1999.studies.expected")
# bad_rows.csv with --skip-bad: its two good rows, A and D.
out("bad_rows.skip.REML", c(0.1, 0.2), c(0.02, 0.05), "REML")
